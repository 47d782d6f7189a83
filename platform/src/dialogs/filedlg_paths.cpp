/*
 * Treats paths and patterns as text, without touching the file system; ReadStartPath asks its
 * isFolder callback where it has to know. Typed text goes through ResolvePath, which gives an
 * absolute path with forward slashes, and FolderOf and NameOf then split that. MatchesPattern
 * takes a list of patterns apart and tries each with GlobMatches.
 */
#include "dialogs/filedlg_paths.h"

#include <QStringList>

namespace pm::filedlg {

namespace {

QString WithSlashes(QString text) { return text.replace(QLatin1Char('\\'), QLatin1Char('/')); }

// Unlike QDir::cleanPath, ".." above the root stays at the root, as the
// file system itself resolves it.
QString Normalised(const QString& absolutePath)
{
    // "/a/./b/../../../c" keeps a and b, drops both, ignores the third ".." and ends as "/c". With
    // nothing kept the result is "/".
    QStringList kept;
    for (const QString& step : absolutePath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (step == QLatin1String(".")) continue;
        if (step == QLatin1String("..")) {
            if (!kept.isEmpty()) kept.removeLast();
            continue;
        }
        kept.append(step);
    }
    return QLatin1Char('/') + kept.join(QLatin1Char('/'));
}

bool SameLetter(QChar left, QChar right) { return left.toCaseFolded() == right.toCaseFolded(); }

// Glob matching with backtracking to the last '*' only, which is enough
// because a later '*' can always absorb what an earlier one would have.
bool GlobMatches(const QString& name, const QString& pattern)
{
    // starAt is the last '*' seen and resumeAt where the name continues after what it absorbed.
    // For "abab" and "*ab" the first "ab" uses up the pattern too early, so the star takes one
    // more character at a time until the second "ab" matches at the end.
    qsizetype n = 0, p = 0, starAt = -1, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || SameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*')) ++p;
    return p == pattern.size();
}

}  // namespace

QString ResolvePath(const QString& text, const PathContext& context)
{
    QString path = WithSlashes(text);
    // Expanded before the test for a relative path, which would otherwise put "~/x" below the
    // current folder. "~x" stays an ordinary name.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) path = context.home + path.mid(1);
    if (!path.startsWith(QLatin1Char('/'))) path = context.folder + QLatin1Char('/') + path;
    return Normalised(path);
}

QString FolderOf(const QString& absolutePath)
{
    qsizetype slash = absolutePath.lastIndexOf(QLatin1Char('/'));
    // The parent of "/etc" is "/", not an empty string.
    return slash <= 0 ? QStringLiteral("/") : absolutePath.left(slash);
}

QString NameOf(const QString& absolutePath) { return absolutePath.mid(absolutePath.lastIndexOf(QLatin1Char('/')) + 1); }

bool HasWildcards(const QString& text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

bool MatchesPattern(const QString& name, const QString& pattern)
{
    bool anyPart = false;
    for (QString part : pattern.split(QLatin1Char(';'))) {
        part = part.trimmed();
        if (part.isEmpty()) continue;
        anyPart = true;
        if (GlobMatches(name, part)) return true;
        // As on the file systems these patterns come from, a final ".*" also
        // matches a name without any extension: "*.*" lists everything.
        if (part.endsWith(QLatin1String(".*")) && !name.contains(QLatin1Char('.')) &&
            GlobMatches(name, part.chopped(2)))
            return true;
    }
    // A pattern that is empty or holds nothing but semicolons and blanks matches every name.
    return !anyPart;
}

QString PatternOfType(const QString& type)
{
    QString text = type.trimmed();
    qsizetype open = text.lastIndexOf(QLatin1Char('('));
    if (!text.endsWith(QLatin1Char(')')) || open < 0) return text;
    // Leaves out both parentheses: "All (*.c)" has 9 characters and open is 4, so 9 - 4 - 2 = 3
    // are taken, "*.c".
    return text.mid(open + 1, text.size() - open - 2).trimmed();
}

StartPlace ReadStartPath(const QString& text, const PathContext& context, bool (*isFolder)(const QString&))
{
    QString path = WithSlashes(text);
    if (path.isEmpty()) return {context.folder, {}, {}};
    qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    QString last = path.mid(slash + 1);
    // Without a slash the left part is empty and resolves to the context's folder, so "*.c"
    // filters there.
    if (HasWildcards(last)) return {ResolvePath(path.left(slash + 1), context), last, {}};
    QString absolute = ResolvePath(path, context);
    // A final slash means a folder even if none exists; Initialise then looks for the nearest one.
    if (last.isEmpty() || last == QLatin1String("~") || isFolder(absolute)) return {absolute, {}, {}};
    return {FolderOf(absolute), {}, NameOf(absolute)};
}

bool ListedBefore(const QString& left, const QString& right)
{
    int order = QString::compare(left, right, Qt::CaseInsensitive);
    // Names that differ in case alone still get a fixed order: "README" comes before "Readme".
    return order != 0 ? order < 0 : left < right;
}

}  // namespace pm::filedlg
