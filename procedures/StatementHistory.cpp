#include "procedures/StatementHistory.h"

void StatementHistory::Add(const std::string& statement)
{
    position = -1;
    typed.clear();
    if (statement.empty()) return;
    if (statements.empty() || statements.front() != statement) statements.push_front(statement);
    if (statements.size() > kKept) statements.pop_back();
}

bool StatementHistory::Older(const std::string& shown, std::string& recalled)
{
    long next = position + 1;
    if (position < 0) {
        typed = shown;
        // The statement just run usually still stands in the field: Up then
        // goes to the one before it, not to the same text again.
        if (!statements.empty() && statements.front() == shown) next = 1;
    }
    if (next >= static_cast<long>(statements.size())) return false;
    position = next;
    recalled = statements[static_cast<std::size_t>(position)];
    return true;
}

bool StatementHistory::Newer(std::string& recalled)
{
    if (position < 0) return false;
    --position;
    recalled = position < 0 ? typed : statements[static_cast<std::size_t>(position)];
    return true;
}
