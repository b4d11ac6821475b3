/*
 * Splits a command string into words and reads them left to right: verb, device, then options.
 * Which options are accepted depends on the verb, and a missing obligatory one is reported after
 * the loop. Parse sets fields but does not reset them, so each command needs a fresh object, and
 * the fields are complete only when it answers 0.
 */
#include "platform/music/CMciCommand.h"

#include <cstdlib>
#include <strings.h>
#include <vector>

namespace {

// Blank-separated words; a word in double quotes may hold blanks.
std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= text.size())
            break;
        std::string word;
        if (text[i] == '"') {
            // An opening quote without a partner takes the rest of the text; a pair of quotes with
            // nothing between gives an empty word.
            const size_t end = text.find('"', i + 1);
            word = text.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? text.size() : end + 1;
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t')
                word += text[i++];
        }
        words.push_back(word);
    }
    return words;
}

bool Is(const std::string& word, const char* keyword)
{
    return strcasecmp(word.c_str(), keyword) == 0;
}

bool ParseNumber(const std::string& word, int& value)
{
    // strtol would read an empty word as 0 and leave end on the terminator, so it would pass the
    // test below.
    if (word.empty())
        return false;
    char* end = nullptr;
    const long n = std::strtol(word.c_str(), &end, 10);
    // The whole word must be a number: "12a" and "-5" are refused, and the upper limit keeps the
    // cast to int exact.
    if (*end != '\0' || n < 0 || n > 0x7FFFFFFF)
        return false;
    value = static_cast<int>(n);
    return true;
}

}  // namespace

MCIERROR CMciCommand::Parse(const std::string& text)
{
    const std::vector<std::string> words = SplitWords(text);
    if (words.empty())
        return MCIERR_UNRECOGNIZED_COMMAND;
    const std::string& verbWord = words[0];
    if (Is(verbWord, "open"))
        verb = Verb::Open;
    else if (Is(verbWord, "play"))
        verb = Verb::Play;
    else if (Is(verbWord, "stop"))
        verb = Verb::Stop;
    else if (Is(verbWord, "seek"))
        verb = Verb::Seek;
    else if (Is(verbWord, "close"))
        verb = Verb::Close;
    else if (Is(verbWord, "setaudio"))
        verb = Verb::SetAudio;
    else
        return MCIERR_UNRECOGNIZED_COMMAND;
    if (words.size() < 2)
        return MCIERR_MISSING_PARAMETER;
    device = words[1];

    bool seekToStart = false;
    bool volumeGiven = false;
    for (size_t i = 2; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (Is(w, "notify")) {
            notify = true;
        } else if (Is(w, "wait")) {
            wait = true;
        } else if (verb == Verb::Open && Is(w, "alias") && i + 1 < words.size()) {
            // The value is taken together with its keyword, so an alias may itself be called
            // "notify". With no word after it, "alias" ends up as an unrecognized keyword.
            alias = words[++i];
        } else if (verb == Verb::Open && Is(w, "type") && i + 1 < words.size()) {
            type = words[++i];
        } else if (verb == Verb::Seek && Is(w, "to") && i + 1 < words.size() && Is(words[i + 1], "start")) {
            seekToStart = true;
            ++i;
        } else if (verb == Verb::SetAudio && Is(w, "volume") && i + 2 < words.size() && Is(words[i + 1], "to")) {
            if (!ParseNumber(words[i + 2], volume))
                return MCIERR_UNRECOGNIZED_KEYWORD;
            volumeGiven = true;
            // For "setaudio bgm volume to 500", i goes from 2 to 4 here and the loop ends at 5.
            i += 2;
        } else {
            return MCIERR_UNRECOGNIZED_KEYWORD;
        }
    }
    if (verb == Verb::Seek && !seekToStart)
        return MCIERR_MISSING_PARAMETER;
    if (verb == Verb::SetAudio && !volumeGiven)
        return MCIERR_MISSING_PARAMETER;
    if (verb == Verb::Open && alias.empty())
        return MCIERR_MISSING_PARAMETER;
    return 0;
}
