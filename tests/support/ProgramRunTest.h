#pragma once

// A fixture for the end-to-end tests: the real program started from its copy in a fresh
// program folder, headless, with its output and its exit report kept for the checks.

#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class ProgramRunTest : public ::testing::Test {
protected:
    // Runs the program with `arguments` until `frames` frames of play have run and a close
    // was sent; `environment` is more of it ("NAME=value ..."). Answers std::system's status
    // and keeps the report's lines.
    int RunProgram(int frames, const std::string& environment, const std::string& arguments = {})
    {
        const std::string& folder = m_folder.path;
        std::ostringstream command;
        command << "cd '" << (m_currentFolder.empty() ? folder : m_currentFolder)
                << "' && LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy "
                << environment << " TARVIN_CLOSE_AFTER_FRAMES=" << frames << " TARVIN_EXIT_REPORT='" << folder
                << "/report.txt' " << LeakCheckEnvironment()
                // A display of its own: the frame runs the scene only while the window has the
                // focus, which a display shared with other tests' windows would take away, and
                // the pointer is this program's alone.
                // Its own authority file beside the folder: xvfb-run then keeps no temporary
                // folder of its own, whose clean-up can fail and replace the program's status.
                // The time limit is the program's, so that a program past it is ended too.
                << " xvfb-run -a -f '" << folder << ".Xauthority' -s '-screen 0 640x480x24' timeout -k 10 "
                << m_timeLimit << " " << (m_currentFolder.empty() ? std::string("./tarvin") : "'" + folder + "/tarvin'")
                << " " << arguments << " > '" << folder << "/output.txt' 2>&1";
        const int status = std::system(command.str().c_str());
        std::remove((folder + ".Xauthority").c_str());
        m_report = Lines(ReadBytes(folder + "/report.txt"));
        return status;
    }

    // Whether every frame of a run steps one sixtieth of a second, or the time the machine
    // took.
    enum class FrameTime { Fixed, Machine };

    // The built program and the bundled sample copied into the test's program folder; a
    // `startKey` replaces the scenario's start key, so that the run plays that stage from its
    // start rather than the title.
    void CopySampleProgram(const std::string& startKey = {}, FrameTime frameTime = FrameTime::Fixed)
    {
        ASSERT_FALSE(m_folder.path.empty());
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        CopySampleInto(m_folder.path);
        if (!startKey.empty()) {
            ASSERT_NO_FATAL_FAILURE(SetSampleStartKey(m_folder.path, startKey));
        }
        if (frameTime == FrameTime::Fixed) {
            ASSERT_NO_FATAL_FAILURE(FixSampleFrameTime(m_folder.path));
        }
    }

    std::string Output() const { return ReadBytes(m_folder.path + "/output.txt"); }
    std::string Report() const
    {
        std::string text;
        for (const std::string& line : m_report)
            text += line + "\n";
        return text;
    }
    // The report line that starts with `prefix`; "" when none.
    std::string LineStarting(const std::string& prefix) const
    {
        for (const std::string& line : m_report) {
            if (line.rfind(prefix, 0) == 0)
                return line;
        }
        return {};
    }
    // Every report line that starts with `prefix`, in order.
    std::vector<std::string> LinesStarting(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : m_report) {
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        }
        return found;
    }
    // The scene manager's stage key when the program ended; "" when the report has none.
    std::string StageKey() const { return QuotedText(LineStarting("stage_key ")); }
    // What the run held after frame `frame`, asked for with TARVIN_CHECKPOINTS.
    RunCheckpoint Checkpoint(int frame) const { return ReadCheckpoint(m_report, frame); }
    // The report's overlay lines, in order: the frame each showed from and its text.
    std::vector<std::pair<int, std::string>> OverlayLines() const
    {
        std::vector<std::pair<int, std::string>> lines;
        for (const std::string& line : m_report) {
            int frame = 0;
            int used = 0;
            if (std::sscanf(line.c_str(), "overlay %d \"%n", &frame, &used) == 1 && used > 0 && line.back() == '"')
                lines.emplace_back(frame, line.substr(used, line.size() - used - 1));
        }
        return lines;
    }

    TempFolder m_folder;
    std::vector<std::string> m_report;
    // Seconds a run may take before it is ended (status 124).
    int m_timeLimit = 120;
    // The current folder the program is started in; the program folder when empty.
    std::string m_currentFolder;
};
