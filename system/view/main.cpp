// view.exe BOOK [KEYWORD...]: shows the book named BOOK ("rexx"), at its
// start or at the topic of the keyword. The window shows as the session that
// started the viewer asks.

#include "BookFiles.h"
#include "BookWindow.h"
#include "WindowState.h"

#include <QApplication>
#include <QMessageBox>

namespace {

int Fail(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Book Viewer"), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const SessionWindow state = TakeSessionWindowState();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("view.exe"));

    QStringList arguments = QApplication::arguments().mid(1);
    const QString name = arguments.isEmpty() ? QStringLiteral("rexx") : arguments.takeFirst();
    const QString keyword = arguments.join(' ');
    const QString book = BookFiles::Locate(name, QApplication::applicationDirPath());
    if (book.isEmpty()) return Fail(QStringLiteral("The book \"%1\" was not found.").arg(name.left(64)));
    const BookFiles::Collection collection = BookFiles::Prepare(book);
    if (collection.file.isEmpty()) return Fail(QStringLiteral("The book could not be opened: %1").arg(collection.error));

    BookWindow window(collection.file, collection.stale);
    if (keyword.isEmpty())
        window.OpenAtStart();
    else
        window.OpenAtKeyword(keyword);
    ShowAs(window, state);
    return application.exec();
}
