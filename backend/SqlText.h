#pragma once
// The text of an SQL statement, which can only be a constant of the program: its constructor runs
// at compile time, so no text built at run time (from input or otherwise) can become a statement.
// Values reach a statement only as bound parameters.
class SqlText {
public:
    consteval SqlText(const char* text) : text_(text) {}
    const char* Text() const { return text_; }

private:
    const char* text_;
};
