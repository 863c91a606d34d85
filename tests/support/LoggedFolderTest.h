#pragma once
// A test with a folder of its own and the log file open in it, with a look at
// what was logged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Lib/app/Report.h"
#include "fixtures/LogReader.h"
#include "support/TempFolder.h"

class LoggedFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLog();
        ASSERT_TRUE(OpenLog(folder.Game("test.log").c_str()));
    }
    void TearDown() override { EndLog(); }

    size_t LogCount() const { return ReadLogFile(folder.Host("test.log")).records.size(); }
    // Whether a record from number `from` on holds the text.
    bool LoggedSince(size_t from, const std::string& text) const
    {
        const std::vector<LogRecord> records = ReadLogFile(folder.Host("test.log")).records;
        for (size_t i = from; i < records.size(); ++i)
            if (records[i].text.find(text) != std::string::npos)
                return true;
        return false;
    }

    TempFolder folder;
};
