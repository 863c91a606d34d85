/*
 * The constructor installs a static sink that appends each report to one list under a mutex, and
 * the destructor removes it. The list is shared by all recorders, so only one should live at a
 * time: a new one empties it.
 */
#pragma once
// Collects the reports made on any thread while it lives.

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "Lib/app/Report.h"

class ReportRecorder {
public:
    struct Entry {
        UINT level;
        std::string text;
    };

    ReportRecorder()
    {
        {
            // Emptied before the sink is set, so that no report made after that is lost. The lock
            // ends with this block.
            const std::lock_guard lock(Mutex());
            Entries().clear();
        }
        SetReportSink(Sink);
    }
    ~ReportRecorder() { SetReportSink(nullptr); }
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;

    // How many reports at the level hold the text.
    size_t Count(const std::string& text, UINT level = REPORT_ERROR) const
    {
        const std::lock_guard lock(Mutex());
        return static_cast<size_t>(std::count_if(Entries().begin(), Entries().end(), [&](const Entry& entry) {
            return entry.level == level && entry.text.find(text) != std::string::npos;
        }));
    }

    std::vector<Entry> All() const
    {
        const std::lock_guard lock(Mutex());
        // Returns a copy made under the lock, so the caller can walk it while other threads
        // report.
        return Entries();
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<Entry>& Entries()
    {
        static std::vector<Entry> entries;
        return entries;
    }
    static void Sink(UINT level, const char* text)
    {
        const std::lock_guard lock(Mutex());
        Entries().push_back(Entry{level, text});
    }
};
