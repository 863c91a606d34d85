/*
 * Starts Xvfb through the shell on construction, waits for its display number and kills it on
 * destruction. Two files in the temporary folder link these steps: one receives the number, the
 * other the process id. The object has to outlive the clients that use its name.
 */
#pragma once
// An Xvfb server of the test's own, for the tests of what the display shows;
// its name is empty when it did not start.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Kernel/Kernel.h"

class VirtualDisplay {
public:
    VirtualDisplay()
    {
        const std::filesystem::path folder = std::filesystem::temp_directory_path();
        const std::string tag = std::to_string(GetCurrentProcessId());
        m_numberFile = (folder / ("hoshizue-xvfb-" + tag + ".display")).string();
        m_pidFile = (folder / ("hoshizue-xvfb-" + tag + ".pid")).string();
        // The shell returns at once with the status of echo, so zero does not mean that Xvfb runs;
        // only the number file tells.
        const std::string command = "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>'" + m_numberFile +
                                    "' 2>/dev/null & echo $! >'" + m_pidFile + "'";
        if (std::system(command.c_str()) != 0)
            return;
        // Xvfb writes its display number once it accepts clients.
        for (int i = 0; i < 500 && m_display.empty(); ++i) {
            // Gives up after 500 waits of 20 ms, about 10 seconds.
            std::ifstream in(m_numberFile);
            std::string number;
            if (std::getline(in, number) && !number.empty())
                m_display = ":" + number;
            else
                Sleep(20);
        }
    }
    ~VirtualDisplay()
    {
        std::ifstream in(m_pidFile);
        std::string pid;
        if (std::getline(in, pid) && !pid.empty())
            std::system(("kill " + pid + " 2>/dev/null").c_str());
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove(m_numberFile, ignored);
        std::filesystem::remove(m_pidFile, ignored);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& Name() const { return m_display; }

private:
    std::string m_numberFile;
    std::string m_pidFile;
    std::string m_display;
};
