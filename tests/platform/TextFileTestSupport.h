// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the tests of the text-file input share on every system: the folder of each test, the
// opening and reading of its files, and the table of open failures, whose cases each system
// adds of its own.

#include "platform/TextFile.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace textfile_tests {

constexpr const char* kQuestionFile = "Zyx_vopr.txt";

// Binds `file` to `path` and opens it, as every reading test starts; returns the code of the
// open (0 when it opened), which it clears.
int Open(platform::TextFile& file, const std::string& path);

// The number of descriptors (on Windows: handles) the process has open, to show that a failed
// open leaks none.
std::size_t OpenDescriptorCount();

// Expects an open of the bound `file`, made while another holds the file for writing, to be
// refused with code 32 and to leave no descriptor (on Windows: handle) open.
void ExpectOpenRefusedWithCode32(platform::TextFile& file);

// Expects the bound `file` to open and its first line to read as `line`, without an error.
void ExpectOpensAndReads(platform::TextFile& file, const std::string& line);

std::string Join(const std::vector<std::string>& lines, const std::string& lineEnd);

// Compares lines; very long lines are compared without printing them.
void ExpectLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected);

// A fresh temporary folder for each test, removed afterwards with all it holds.
class TextFile : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    std::string Write(const std::string& name, const std::string& bytes) const;

    // Opens the file, reads `count` lines checking for no error after each, and closes it.
    static std::vector<std::string> ReadLines(const std::string& path, std::size_t count);

    std::string m_folder;
};

// A way for an open to fail, and the code it fails with.
struct OpenCase {
    std::string name;
    // Prepares the folder and returns the name to open; empty when it cannot be prepared here.
    std::function<std::string(const std::string& folder)> prepare;
    int code;
};

void PrintTo(const OpenCase& c, std::ostream* os);

class TextFileOpenError : public TextFile, public testing::WithParamInterface<OpenCase> {};

}
