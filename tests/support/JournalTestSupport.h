// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quiz/JournalRecord.h"
#include "tests/support/ChildProcess.h"

#include <string>
#include <vector>

// What the journal's tests share: scratch folders, a sound record to vary, and the running of the
// real programs (the writer helper, the teacher's tool) as a child process.

// A fresh folder under /tmp that everyone may pass through, removed with all it holds at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// A finished test with eleven right answers and its grade 4, against the given question key.
quiz::JournalRecord SoundRecord(const std::string& sha256, const std::array<int, 15>& right);

// The right options of the sample question file of the repository.
std::array<int, 15> SampleRight();
std::string SampleQuestionFile();

void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);
// The names in a folder, sorted, without "." and "..".
std::vector<std::string> Names(const std::string& folder);

using tests::ProgramOptions;
using tests::ProgramRun;
using tests::RunProgram;
