#include "BookFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEngineCore>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace BookFiles {

namespace {

constexpr char kStampKey[] = "quillet.bookStamp";

// A changed book at the same place gets a new stamp.
QString StampOf(const QFileInfo& book)
{
    return book.absoluteFilePath() + '|' + QString::number(book.size()) + '|'
        + QString::number(book.lastModified().toMSecsSinceEpoch());
}

QString CacheFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty()) {
        const QString folder = cache + "/quillet/book";
        if (QDir().mkpath(folder) && QFileInfo(folder).isWritable()) return folder;
    }
    static QTemporaryDir fallback(QDir::tempPath() + "/quillet-book-XXXXXX");
    return fallback.isValid() ? fallback.path() : QString();
}

} // namespace

bool IsBookName(const QString& name)
{
    static const QRegularExpression plain("^[A-Za-z0-9_-]{1,64}$");
    return plain.match(name).hasMatch();
}

QString Locate(const QString& name, const QString& programFolder)
{
    if (!IsBookName(name)) return {};
    const QString file = name.toLower() + ".qch";
    for (const QString& folder : {programFolder + "/book", programFolder + "/../../../share/quillet/book"}) {
        const QFileInfo candidate(folder + '/' + file);
        if (candidate.isFile() && candidate.isReadable()) return candidate.canonicalFilePath();
    }
    return {};
}

namespace {

// One attempt at opening the collection and registering the book in it.
// damaged: the collection itself could not be used, so building it anew may help.
Collection Register(const QString& collectionFile, const QFileInfo& book, bool& damaged)
{
    damaged = false;
    const QString bookNamespace = QHelpEngineCore::namespaceName(book.absoluteFilePath());
    if (bookNamespace.isEmpty()) return {{}, false, QStringLiteral("The book file is damaged.")};
    QHelpEngineCore engine(collectionFile);
    // Qt opens collections read-only unless told otherwise, and this one is
    // ours to fill.
    engine.setReadOnly(false);
    damaged = true;
    if (!engine.setupData()) return {{}, false, engine.error()};
    const QString stamp = StampOf(book);
    const bool current = engine.customValue(kStampKey).toString() == stamp
        && engine.registeredDocumentations().contains(bookNamespace);
    if (current) {
        damaged = false;
        return {collectionFile, false, {}};
    }
    for (const QString& registered : engine.registeredDocumentations()) engine.unregisterDocumentation(registered);
    if (!engine.registerDocumentation(book.absoluteFilePath())) return {{}, false, engine.error()};
    engine.setCustomValue(kStampKey, stamp);
    if (engine.customValue(kStampKey).toString() != stamp) return {{}, false, QStringLiteral("The book's index cannot be written.")};
    damaged = false;
    return {collectionFile, true, {}};
}

// The collection and the search index that the help engine keeps beside it
// in a hidden folder of the collection's name.
void RemoveCollection(const QString& collectionFile)
{
    const QFileInfo collection(collectionFile);
    QFile::remove(collectionFile);
    QDir(collection.absolutePath() + "/." + collection.completeBaseName()).removeRecursively();
}

} // namespace

Collection Prepare(const QString& bookFile)
{
    const QFileInfo book(bookFile);
    const QString folder = CacheFolder();
    if (folder.isEmpty()) return {{}, false, QStringLiteral("No folder could be written for the book's index.")};
    const QString collectionFile = folder + '/' + book.completeBaseName() + ".qhc";

    // Two viewers started together must not register the book twice.
    QLockFile lock(collectionFile + ".lock");
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(10000)) return {{}, false, QStringLiteral("The book's index is held by another viewer.")};

    bool damaged = false;
    Collection collection = Register(collectionFile, book, damaged);
    // The collection is only a cache of the book: one that cannot be read
    // (a crash while it was written, a full disk, a stray write) is built anew.
    if (damaged) {
        RemoveCollection(collectionFile);
        collection = Register(collectionFile, book, damaged);
    }
    return collection;
}

} // namespace BookFiles
