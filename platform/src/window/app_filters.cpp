#include "window/app_filters.h"

#include <QCoreApplication>
#include <QObject>

#include <array>

namespace pm {

namespace {

constexpr std::size_t kRanks = 3;

std::array<QObject*, kRanks>& Filters()
{
    static std::array<QObject*, kRanks> filters{};
    return filters;
}

}  // namespace

bool HasAppFilter(AppFilterRank rank) { return Filters()[static_cast<std::size_t>(rank)] != nullptr; }

void InstallAppFilter(AppFilterRank rank, QObject* filter)
{
    auto& filters = Filters();
    if (filters[static_cast<std::size_t>(rank)]) return;
    filters[static_cast<std::size_t>(rank)] = filter;
    // Installing again moves a filter to the front: install from the last
    // rank to the first, so the first rank is asked first.
    for (std::size_t i = kRanks; i-- > 0;) {
        if (!filters[i]) continue;
        qApp->removeEventFilter(filters[i]);
        qApp->installEventFilter(filters[i]);
    }
}

}  // namespace pm
