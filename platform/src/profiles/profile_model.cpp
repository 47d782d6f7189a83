/*
 * Keeps applications and keys in vectors, for their order, and maps names to positions in those
 * vectors, for lookup. Set extends both sides in step; erasing shifts positions, so it ends in
 * Reindex. The returned flags matter to the writer: ProfileFile skips replacing the file when
 * Apply says that nothing changed.
 */
#include "profiles/profile_model.h"

namespace pm {

namespace {

constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

// std::less<> lets find compare the view directly, without building a string for each lookup.
std::size_t Lookup(const std::map<std::string, std::size_t, std::less<>>& index, std::string_view name)
{
    auto found = index.find(name);
    return found == index.end() ? kNotFound : found->second;
}

} // namespace

std::size_t ProfileModel::IndexOf(std::string_view application) const
{
    return Lookup(applicationIndex_, application);
}

const ProfileModel::Application* ProfileModel::FindApplication(std::string_view application) const
{
    std::size_t index = IndexOf(application);
    return index == kNotFound ? nullptr : &applications_[index];
}

// The pointer leads into the entries vectors, so a later Set or erase may leave it dangling.
const std::string* ProfileModel::Find(std::string_view application, std::string_view key) const
{
    std::size_t index = IndexOf(application);
    if (index == kNotFound)
        return nullptr;
    std::size_t entry = Lookup(keyIndexes_[index], key);
    return entry == kNotFound ? nullptr : &applications_[index].entries[entry].value;
}

bool ProfileModel::Set(std::string_view application, std::string_view key, std::string_view value)
{
    std::size_t index = IndexOf(application);
    if (index == kNotFound) {
        index = applications_.size();
        // All three containers grow together: the new application's position is the old size, and
        // keyIndexes_ gets its empty index at that same position. A key always follows below, so
        // no application stays empty.
        applications_.push_back({std::string(application), {}});
        keyIndexes_.emplace_back();
        applicationIndex_.emplace(std::string(application), index);
    }
    Application& target = applications_[index];
    std::size_t entry = Lookup(keyIndexes_[index], key);
    if (entry == kNotFound) {
        keyIndexes_[index].emplace(std::string(key), target.entries.size());
        target.entries.push_back({std::string(key), std::string(value)});
        return true;
    }
    if (target.entries[entry].value == value)
        return false;
    // A changed value keeps its key's place, so the order in the file does not move.
    target.entries[entry].value = std::string(value);
    return true;
}

bool ProfileModel::EraseKey(std::string_view application, std::string_view key)
{
    std::size_t index = IndexOf(application);
    if (index == kNotFound)
        return false;
    std::size_t entry = Lookup(keyIndexes_[index], key);
    if (entry == kNotFound)
        return false;
    // An application without keys does not exist.
    if (applications_[index].entries.size() == 1)
        return EraseApplication(application);
    // With keys a, b, c at 0, 1, 2, erasing b moves c to 1 while its index still says 2, hence the
    // Reindex.
    applications_[index].entries.erase(applications_[index].entries.begin() + static_cast<std::ptrdiff_t>(entry));
    Reindex();
    return true;
}

bool ProfileModel::EraseApplication(std::string_view application)
{
    std::size_t index = IndexOf(application);
    if (index == kNotFound)
        return false;
    applications_.erase(applications_.begin() + static_cast<std::ptrdiff_t>(index));
    Reindex();
    return true;
}

bool ProfileModel::Apply(const ProfileChange& change)
{
    switch (change.kind) {
    case ProfileChange::Kind::SetValue:
        return Set(change.application, change.key, change.value);
    case ProfileChange::Kind::EraseKey:
        return EraseKey(change.application, change.key);
    case ProfileChange::Kind::EraseApplication:
        return EraseApplication(change.application);
    }
    return false;
}

// Erasing is rare (one API call), so the indexes are simply built again.
void ProfileModel::Reindex()
{
    applicationIndex_.clear();
    // Drops the old indexes and leaves one empty index per application for the loop to fill.
    keyIndexes_.assign(applications_.size(), {});
    for (std::size_t index = 0; index < applications_.size(); ++index) {
        applicationIndex_.emplace(applications_[index].name, index);
        const auto& entries = applications_[index].entries;
        for (std::size_t entry = 0; entry < entries.size(); ++entry)
            keyIndexes_[index].emplace(entries[entry].key, entry);
    }
}

} // namespace pm
