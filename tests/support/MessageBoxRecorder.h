#pragma once
// Sees every message box while it lives: keeps the requests and answers each
// with the next queued answer, else with the box's default button.

#include <deque>
#include <string>
#include <vector>

#include "Platform/Window/MessageBox.h"

class MessageBoxRecorder {
public:
    MessageBoxRecorder()
    {
        SetMessageBoxHook([this](const MessageBoxRequest& request) {
            boxes.push_back(request);
            if (answers.empty())
                return DefaultMessageBoxButton(request.type);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~MessageBoxRecorder() { SetMessageBoxHook(nullptr); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // Whether a box's text holds the text.
    bool Shown(const std::string& text) const
    {
        for (const MessageBoxRequest& box : boxes)
            if (box.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::vector<MessageBoxRequest> boxes;
    std::deque<int> answers;
};
