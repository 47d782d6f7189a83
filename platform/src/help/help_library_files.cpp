#include "help/help_library_files.h"

#include "files/file_replacement.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pm::help {
namespace {

constexpr char kStampKey[] = "pm.help.libraryStamp";
// A Qt compressed help file is an SQLite database.
const QByteArray kSqliteMagic("SQLite format 3\0", 16);

struct LibraryBytes {
    LibraryError error = LibraryError::None;
    std::string detail;
    QByteArray data;
};

LibraryBytes ReadWhole(int fd)
{
    LibraryBytes result;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.error = LibraryError::Unreadable;
        result.detail = S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file";
        return result;
    }
    if (info.st_size > kMaxLibrarySize) {
        result.error = LibraryError::Damaged;
        result.detail = "the file is larger than any help library";
        return result;
    }
    result.data.reserve(static_cast<qsizetype>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.error = LibraryError::Unreadable;
            result.detail = std::strerror(errno);
            return result;
        }
        if (n == 0) return result;
        // A file that grows while it is read is held to the same limit.
        if (result.data.size() + n > kMaxLibrarySize) {
            result.error = LibraryError::Damaged;
            result.detail = "the file is larger than any help library";
            return result;
        }
        result.data.append(chunk, n);
    }
}

LibraryBytes ReadLibraryBytes(const std::string& path)
{
    // Without O_NONBLOCK, opening a FIFO would wait for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        LibraryBytes result;
        const int error = errno;
        result.error = (error == ENOENT || error == ENOTDIR) ? LibraryError::NotFound : LibraryError::Unreadable;
        result.detail = std::strerror(error);
        return result;
    }
    LibraryBytes result = ReadWhole(fd);
    ::close(fd);
    return result;
}

// The collections live in <cache>/<program>/help, which only the user may
// enter; a private temporary folder stands in when that cannot be written.
QString CacheFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QString program = QCoreApplication::applicationName();
    if (program.isEmpty() || program.contains('/') || program.startsWith('.')) program = QStringLiteral("pm");
    if (!cache.isEmpty()) {
        const QString folder = cache + '/' + program + QStringLiteral("/help");
        if (QDir().mkpath(folder) &&
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
            QFileInfo(folder).isWritable())
            return folder;
    }
    static QTemporaryDir fallback(QDir::tempPath() + QStringLiteral("/pm-help-XXXXXX"));
    return fallback.isValid() ? fallback.path() : QString();
}

// The library's file name as a plain word, which names its files in the cache.
QString CacheName(const std::string& path)
{
    QString name;
    for (QChar c : QFileInfo(QString::fromStdString(path)).completeBaseName().toLower())
        name += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QChar('_');
    return name.isEmpty() ? QStringLiteral("library") : name;
}

bool WriteCopy(const QString& copy, const QByteArray& data, std::string& why)
{
    FileReplacement::Options options;
    options.newFileMode = 0600;
    options.durable = false;  // a cache: a lost copy is made again
    int error = 0;
    std::unique_ptr<FileReplacement> replacement = FileReplacement::Begin(copy.toStdString(), options, error);
    if (replacement) {
        replacement->Write(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
        error = replacement->Commit();
    }
    if (error) why = "cannot write " + copy.toStdString() + ": " + std::strerror(error);
    return error == 0;
}

// SQLite's own check that every page of the database is there and sound: a
// library cut short or changed on disk is refused as a whole rather than
// shown with holes.
bool IsSoundDatabase(const QString& file, std::string& why)
{
    const QString connection = QStringLiteral("pm-help-check-%1").arg(reinterpret_cast<quintptr>(&file));
    bool sound = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        database.setDatabaseName(file);
        if (database.open()) {
            QSqlQuery check(database);
            sound = check.exec(QStringLiteral("PRAGMA quick_check")) && check.next() &&
                    check.value(0).toString() == QLatin1String("ok");
            if (!sound) why = "the library is damaged";
        } else {
            why = "cannot open the library: " + database.lastError().text().toStdString();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return sound;
}

// The collection and Qt Help's search index beside it (".<name>").
void RemoveCollection(const QString& collection)
{
    QFile::remove(collection);
    const QFileInfo info(collection);
    QDir(info.absolutePath() + QStringLiteral("/.") + info.completeBaseName()).removeRecursively();
}

PreparedLibrary Failure(LibraryError error, std::string detail)
{
    PreparedLibrary result;
    result.error = error;
    result.detail = std::move(detail);
    return result;
}

}  // namespace

PreparedLibrary PrepareLibrary(const std::string& path)
{
    LibraryBytes bytes = ReadLibraryBytes(path);
    if (bytes.error != LibraryError::None) return Failure(bytes.error, bytes.detail);
    if (!bytes.data.startsWith(kSqliteMagic)) return Failure(LibraryError::Damaged, "not a help library");

    const QString folder = CacheFolder();
    if (folder.isEmpty()) return Failure(LibraryError::Unreadable, "no folder can be written for the help collection");
    PreparedLibrary result;
    const QString name = CacheName(path);
    const QString copy = folder + '/' + name + QStringLiteral(".qch");
    const QString collection = folder + '/' + name + QStringLiteral(".qhc");

    // Two programs started together must not write one copy at once.
    QLockFile lock(collection + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(10000)) return Failure(LibraryError::Unreadable, "the help collection is held by another program");

    const QString stamp = QString::fromLatin1(QCryptographicHash::hash(bytes.data, QCryptographicHash::Sha256).toHex());
    // The copy is made again whenever it differs from the library, so a copy
    // damaged in the cache mends itself too.
    const LibraryBytes cached = ReadLibraryBytes(copy.toStdString());
    const bool fresh = cached.error != LibraryError::None || cached.data != bytes.data;
    std::string why;
    if (fresh) {
        if (!WriteCopy(copy, bytes.data, why)) return Failure(LibraryError::Unreadable, why);
        if (!IsSoundDatabase(copy, why) || QHelpEngineCore::namespaceName(copy).isEmpty()) {
            QFile::remove(copy);
            return Failure(LibraryError::Damaged, why.empty() ? "not a help library" : why);
        }
    }
    result.copy = copy;
    result.collection = collection;
    result.stamp = stamp;
    result.fresh = fresh;
    return result;
}

bool OpenCollection(PreparedLibrary& library)
{
    QLockFile lock(library.collection + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(10000)) {
        library.detail = "the help collection is held by another program";
        return false;
    }
    std::string why;
    // A collection that cannot be read or written is built anew, once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto engine = std::make_unique<QHelpEngineCore>(library.collection);
        // Qt opens collections read-only unless told otherwise, and this one
        // is ours to fill.
        engine->setReadOnly(false);
        engine->setUsesFilterEngine(false);
        if (engine->setupData()) {
            const QStringList registered = engine->registeredDocumentations();
            const bool current = !library.fresh && registered.size() == 1 &&
                                 engine->documentationFileName(registered.front()) == library.copy &&
                                 engine->customValue(kStampKey).toString() == library.stamp;
            if (current) {
                library.engine = std::move(engine);
                return true;
            }
            for (const QString& name : registered) engine->unregisterDocumentation(name);
            if (engine->registerDocumentation(library.copy)) {
                engine->setCustomValue(kStampKey, library.stamp);
                library.stale = true;
                library.fresh = false;
                library.engine = std::move(engine);
                return true;
            }
        }
        why = engine->error().toStdString();
        engine.reset();
        RemoveCollection(library.collection);
    }
    library.detail = "the library cannot be registered: " + why;
    return false;
}

}  // namespace pm::help
