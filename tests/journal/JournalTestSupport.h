// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/JournalRecord.h"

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
platform::JournalRecord SoundRecord(const std::string& sha256, const std::array<int, 15>& right);

// The right options of the sample question file of the repository.
std::array<int, 15> SampleRight();
std::string SampleQuestionFile();

void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);
// The names in a folder, sorted, without "." and "..".
std::vector<std::string> Names(const std::string& folder);

struct ProgramRun {
    bool ran = false;     // it ended by itself within its time
    int status = -1;      // its exit status, when it exited
    int signal = 0;       // the signal that ended it, if one did
    std::string out;
    std::string err;
};

struct ProgramOptions {
    std::vector<std::string> environment; // NAME=VALUE added to the tests' own environment
    bool asNobody = false;                // run as the user and group nobody (65534)
    std::string folder = "/";             // the folder it starts in
    int timeoutSeconds = 60;
};

ProgramRun RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options = {});
