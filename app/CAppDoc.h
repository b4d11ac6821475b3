#pragma once
// The application's document: empty; it only completes the document/frame/view set.

class CAppDoc {
public:
    CAppDoc() = default;
    virtual ~CAppDoc() = default;
    CAppDoc(const CAppDoc&) = delete;
    CAppDoc& operator=(const CAppDoc&) = delete;
};
