// The statements run in the RexxTry console during one run of the program,
// recalled with Up and Down as a console's command line recalls them.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

class StatementHistory {
public:
    static constexpr std::size_t kKept = 50;

    // A statement that ran; the newest comes first. Running the newest again
    // does not list it twice. Browsing starts again from the newest.
    void Add(const std::string& statement);

    // Up: the next older statement, given what the field shows now. The text
    // being typed when browsing began is kept, for Down to bring back. Returns
    // false (and leaves the field alone) when there is nothing older.
    bool Older(const std::string& shown, std::string& recalled);
    // Down: the next newer statement, and after the newest the text that was
    // being typed. False when not browsing.
    bool Newer(std::string& recalled);

    std::size_t Size() const { return statements.size(); }

private:
    std::deque<std::string> statements;  // newest first
    // The statement shown: -1 while the user is typing rather than browsing.
    long position = -1;
    std::string typed;
};
