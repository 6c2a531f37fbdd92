#include "engine/json/Json.h"

#include <simdjson.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>

#include "engine/Log.h"

namespace ondemand = simdjson::ondemand;

namespace {
bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// simdjson skips unknown values without counting their depth, so the whole text is checked first.
// Fewer opening brackets than the limit cannot nest deeper, which settles most documents at once.
bool WithinDepth(std::string_view text, size_t maxDepth) {
    // Counted in byte-wide lanes, 255 bytes at a time, which the compiler vectorises well.
    size_t openers = 0;
    for (size_t at = 0; at < text.size() && openers <= maxDepth; at += 255) {
        const size_t end = std::min(text.size(), at + 255);
        uint8_t chunk = 0;
        for (size_t i = at; i < end; ++i) chunk = static_cast<uint8_t>(chunk + ((text[i] == '{') | (text[i] == '[')));
        openers += chunk;
    }
    if (openers <= maxDepth) return true;
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth) return false;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return true;
}

// The parser and its padded input buffer are reused; a read started from inside another read
// (none does so today) gets its own.
struct ParserSlot {
    ondemand::parser parser;
    std::vector<char> buffer;
    bool busy = false;
};

ParserSlot& SharedSlot() {
    thread_local ParserSlot slot;
    return slot;
}

class SlotLease {
public:
    SlotLease() : slot_(SharedSlot().busy ? own_.emplace() : SharedSlot()) { slot_.busy = true; }
    ~SlotLease() { slot_.busy = false; }
    SlotLease(const SlotLease&) = delete;
    SlotLease& operator=(const SlotLease&) = delete;
    ParserSlot& Slot() { return slot_; }

private:
    std::optional<ParserSlot> own_;
    ParserSlot& slot_;
};

std::string Describe(const JsonReadFailure& failure, std::string_view topRecord) {
    std::string text;
    if (!failure.Path.empty()) {
        text = " at " + failure.Path.substr(failure.Path[0] == '.' ? 1 : 0);
        if (!failure.Record.empty() && failure.Record != topRecord) text += " (" + std::string(failure.Record) + ")";
    }
    return text + ": " + failure.Message;
}

bool ReadJsonValue(JsonReader& in, void* target) { return in.Read(*static_cast<JsonValue*>(target)); }
}  // namespace

bool Json::Decode(std::string_view text, const JsonLimits& limits, bool wrapScalar, ReadFunction read, void* target,
                  JsonReadFailure& failure) {
    if (text.size() > limits.MaxBytes) {
        failure.Message = "document of " + std::to_string(text.size()) + " bytes is over the limit of " +
                          std::to_string(limits.MaxBytes);
        return false;
    }
    if (!WithinDepth(text, limits.MaxDepth)) {
        failure.Message = "nesting deeper than " + std::to_string(limits.MaxDepth);
        return false;
    }
    const auto first = std::find_if_not(text.begin(), text.end(), IsJsonSpace);
    // A scalar document is read as the one item of an array, since the parser hands out values only
    // inside containers.
    const bool wrap = wrapScalar && (first == text.end() || (*first != '{' && *first != '['));
    SlotLease lease;
    ParserSlot& slot = lease.Slot();
    const size_t length = text.size() + (wrap ? 2 : 0);
    slot.buffer.resize(length + simdjson::SIMDJSON_PADDING);
    char* buffer = slot.buffer.data();
    if (wrap) buffer[0] = '[';
    if (!text.empty()) std::memcpy(buffer + (wrap ? 1 : 0), text.data(), text.size());
    if (wrap) buffer[length - 1] = ']';
    // The parser may look into the padding, which must not hold an earlier document's bytes.
    std::memset(buffer + length, 0, simdjson::SIMDJSON_PADDING);

    ondemand::document document;
    ondemand::json_type type{};
    ondemand::value root;
    simdjson::error_code error = slot.parser.iterate(buffer, length, slot.buffer.size()).get(document);
    if (!error) error = document.type().get(type);
    if (error) {
        failure.Message = std::string("malformed JSON (") + simdjson::error_message(error) + ")";
        return false;
    }
    if (type != ondemand::json_type::object && type != ondemand::json_type::array) {
        failure.Message = "expected an object or an array";
        return false;
    }
    // The parser's own check when a document is opened as an object or array: the text must end
    // with the matching bracket, or iteration could run past the last token.
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsJsonSpace);
    if (!wrap && *last != (type == ondemand::json_type::object ? '}' : ']')) {
        failure.Message = "malformed JSON (the document does not end with its closing bracket)";
        return false;
    }
    if ((error = document.get_value().get(root))) {
        failure.Message = std::string("malformed JSON (") + simdjson::error_message(error) + ")";
        return false;
    }
    JsonReader in(&root, &failure);
    if (!read(in, target)) return false;
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS) {
        failure.Message = "text after the end of the document";
        return false;
    }
    return true;
}

bool Json::ReadDocument(std::string_view text, const JsonLimits& limits, void* target, ReadFunction read,
                        NameFunction name) {
    JsonReadFailure failure;
    bool ok = false;
    try {
        ok = Decode(text, limits, false, read, target, failure);
    } catch (const std::exception& exception) {
        failure.Message = exception.what();
    }
    if (!ok) {
        const std::string record = name();
        Log::Warning("Json: cannot read ", record, Describe(failure, record));
    }
    return ok;
}

std::optional<JsonValue> Json::Parse(std::string_view text, const JsonLimits& limits) {
    JsonReadFailure failure;
    std::optional<JsonValue> value(std::in_place);
    bool ok = false;
    try {
        const auto first = std::find_if_not(text.begin(), text.end(), IsJsonSpace);
        const bool scalar = first == text.end() || (*first != '{' && *first != '[');
        ok = Decode(text, limits, true, &ReadJsonValue, &*value, failure);
        if (ok && scalar) {
            // Unwrap the array the scalar was read in; "1,2" would have given two items.
            ok = value->Size() == 1;
            if (ok) {
                JsonValue item = value->Items()[0];
                value = std::move(item);
            } else {
                failure.Message = value->Size() == 0 ? "empty document" : "text after the end of the document";
            }
        }
    } catch (const std::exception& exception) {
        failure.Message = exception.what();
    }
    if (!ok) {
        Log::Warning("Json: cannot read JSON value", Describe(failure, {}));
        value.reset();
    }
    return value;
}
