#pragma once
// One named function script of an object definition: its name and the tokens of the script
// in the order they stood in the definition line (each request keyword followed by its
// values). The interpreter of the tokens is the functional object's.

#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"

class CObjFunction {
public:
    CObjFunction() = default;
    virtual ~CObjFunction() = default;
    CObjFunction(const CObjFunction&) = delete;
    CObjFunction& operator=(const CObjFunction&) = delete;

    // Copies the name; empties the arguments, then appends the other's arguments.
    void CopyFrom(const CObjFunction& other);

    // "[Function], " + name + ", " + each argument in double quotes followed by ", ".
    // The name is written without quotes (names are kept free of "," ";" and quotes by the
    // editor).
    CString ToString() const;
    // The keyword that starts a function in a definition line.
    static constexpr const char* kKeyword = "[Function]";

    // Whether that text reads back as this function: the name holds no separator ("," ";"),
    // quote, line break or blank at either end, and every argument can stand between quotes and is neither the
    // keyword (the reader would start a new function there) nor a keyword the definition's
    // volume reads from the whole line (CCollision::IsKeyword).
    BOOL IsWritable() const;

    const CString& GetName() const { return m_name; }
    void SetName(const char* name) { m_name = name; }
    const CStringArray& GetArguments() const { return m_arguments; }
    CStringArray& GetArguments() { return m_arguments; }

    CString m_name;
    CStringArray m_arguments;
};
