#pragma once
// The program folder is the one place the program's files live. Content comes from strangers:
// a name in it, a symbolic link in its folders or a path stored in a saved game must never make
// the program read a file elsewhere, nor write, rename or remove one. Every file the program
// writes, renames or removes, and every file under the program folder it reads, is checked
// here first by its real location (the links of its folders and, for a read or a write, of the
// file itself followed): outside the program folder, nothing is touched and one line says so.

#include <functional>
#include <string>

class HostDataRoot {
public:
    // The folder of the running executable (never empty; the current folder as fallback).
    static std::string ProgramFolder();
    // Tests only: point the program folder at another folder (call before the first use).
    static void SetProgramFolderForTests(std::string folder);

    enum class Use {
        Read,    // the file a path leads to (its links followed) is read
        Write,   // the file a path leads to is created or replaced
        Remove,  // the entry itself is removed (a link is not followed)
        Rename,  // the entry itself is renamed, or renamed over (a link is not followed)
    };

    // Why the host path may not be used so ("outside the program folder", "a link to a file
    // outside the program folder", "in a folder that leads outside the program folder"), or
    // nullptr when it may. A read is checked only for a path under the program folder (the
    // file dialog and the system's fonts read elsewhere); a path whose folder does not exist
    // leads nowhere and is left to fail where it is used.
    static const char* Refusal(const std::string& hostPath, Use use);

    // Refusal, with its one line on a refusal: "Not written : sample\title\stage.map : a link
    // to a file outside the program folder" ("Not read", "Not removed").
    static bool Allows(const std::string& hostPath, Use use);

    // A host path as a line names it: relative to the program folder with "\" separators, as
    // the content names its files; a path elsewhere as it is.
    static std::string ShownName(const std::string& hostPath);

    // Where the refusal lines go; standard error until one is set (an empty function too).
    static void SetReporter(std::function<void(const std::string& line)> reporter);

    // The file a host path finally names, its symbolic links followed (a dangling one names
    // the file it would create). False for a loop or a link that cannot be read.
    static bool FinalTarget(const std::string& hostPath, std::string& target);

    // Forgets the real locations of folders worked out so far (a folder was moved or linked
    // behind the program's back; tests).
    static void Forget();

    // A scratch file the program itself made outside the program folder (mkstemp in the
    // system's memory folder): it, and the writer's temporaries beside it, may be written and
    // removed while this lives.
    class ScratchFile {
    public:
        explicit ScratchFile(std::string hostPath);
        ~ScratchFile();
        ScratchFile(const ScratchFile&) = delete;
        ScratchFile& operator=(const ScratchFile&) = delete;

    private:
        std::string m_path;
    };
};
