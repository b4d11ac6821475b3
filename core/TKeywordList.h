#pragma once
// The keywords a script interpreter knows, in the order it tries them. Each comparison of
// the interpreter names its keyword through Known(), which does not compile for a word the
// list lacks, so the list is read from outside as the interpreter's own (the editors check
// their keyword tables against it).

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

template <std::size_t N>
struct TKeywordList {
    const char* words[N];

    // The list's own copy of `word`; a word the list lacks is a compile error.
    consteval const char* Known(std::string_view word) const
    {
        for (const char* listed : words) {
            if (word == listed)
                return listed;
        }
        throw "the keyword is not in the interpreter's list";
    }

    std::span<const char* const> All() const { return words; }
};

template <class... Word>
TKeywordList(Word...) -> TKeywordList<sizeof...(Word)>;

// One list of `first`'s keywords followed by `then`'s: an interpreter that runs a shared set of
// lines before its own.
template <std::size_t A, std::size_t B>
consteval TKeywordList<A + B> JoinKeywords(const TKeywordList<A>& first, const TKeywordList<B>& then)
{
    TKeywordList<A + B> joined{};
    for (std::size_t i = 0; i < A; ++i)
        joined.words[i] = first.words[i];
    for (std::size_t i = 0; i < B; ++i)
        joined.words[A + i] = then.words[i];
    return joined;
}

// The keywords of an interpreter that keeps them in a table of its own rows, in the table's
// order: `word` gives a row's keyword.
template <class Rows, class Word>
std::vector<const char*> KeywordTexts(const Rows& rows, Word word)
{
    std::vector<const char*> texts;
    for (const auto& row : rows)
        texts.push_back(word(row));
    return texts;
}
