#include "BookFiles.h"

#include <QDir>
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

    QHelpEngineCore engine(collectionFile);
    // Qt opens collections read-only unless told otherwise, and this one is
    // ours to fill.
    engine.setReadOnly(false);
    if (!engine.setupData()) return {{}, false, engine.error()};
    const QString stamp = StampOf(book);
    const QString bookNamespace = QHelpEngineCore::namespaceName(book.absoluteFilePath());
    if (bookNamespace.isEmpty()) return {{}, false, QStringLiteral("The book file is damaged.")};
    const bool current = engine.customValue(kStampKey).toString() == stamp
        && engine.registeredDocumentations().contains(bookNamespace);
    if (current) return {collectionFile, false, {}};

    for (const QString& registered : engine.registeredDocumentations()) engine.unregisterDocumentation(registered);
    if (!engine.registerDocumentation(book.absoluteFilePath())) return {{}, false, engine.error()};
    engine.setCustomValue(kStampKey, stamp);
    return {collectionFile, true, {}};
}

} // namespace BookFiles
