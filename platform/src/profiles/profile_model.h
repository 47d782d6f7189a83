// The contents of one profile in memory: applications in the order they were
// first written, each with its keys in the same order, each key with a value
// of raw bytes. Names are looked up through an index, so a file with very many
// keys still loads in linear time.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pm {

// One write through the API, kept apart from the profile it is applied to:
// at write time it is applied to whatever the file holds by then.
struct ProfileChange {
    enum class Kind { SetValue, EraseKey, EraseApplication };
    Kind kind = Kind::SetValue;
    std::string application;
    std::string key;
    std::string value;
};

class ProfileModel {
public:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Application {
        std::string name;
        std::vector<Entry> entries;
    };

    // The stored value, or nullptr.
    const std::string* Find(std::string_view application, std::string_view key) const;
    const Application* FindApplication(std::string_view application) const;
    const std::vector<Application>& Applications() const { return applications_; }

    // Each returns whether the profile changed.
    bool Set(std::string_view application, std::string_view key, std::string_view value);
    bool EraseKey(std::string_view application, std::string_view key);
    bool EraseApplication(std::string_view application);
    bool Apply(const ProfileChange& change);

private:
    using NameIndex = std::map<std::string, std::size_t, std::less<>>;

    std::size_t IndexOf(std::string_view application) const;
    void Reindex();

    std::vector<Application> applications_;
    // keyIndexes_[i] indexes applications_[i].entries.
    std::vector<NameIndex> keyIndexes_;
    NameIndex applicationIndex_;
};

} // namespace pm
