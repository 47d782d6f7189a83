// Preloaded into a program that the open and save bench starts
// (LD_PRELOAD), to learn without changing the program when its first frame
// reached the screen: Qt's widgets hand every frame to QBackingStore::flush,
// which this library takes over, passes on, and then stamps the first time
// on standard error as "first_flush <CLOCK_MONOTONIC nanoseconds>". The
// first frame that shows an editor's text once no wait pointer is up (a
// file loads under one) is stamped "text_flush <nanoseconds>".
#include <Qsci/qsciscintillabase.h>

#include <QApplication>
#include <QBackingStore>
#include <QPoint>
#include <QRegion>
#include <QWindow>

#include <dlfcn.h>
#include <time.h>

#include <cstdio>

namespace {

void Stamp(const char* what)
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "%s %lld\n", what, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stderr);
}

bool HoldsWholeText()
{
    if (QGuiApplication::overrideCursor())
        return false;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* editor = qobject_cast<QsciScintillaBase*>(widget);
        if (editor && editor->isVisible() && editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) > 0)
            return true;
    }
    return false;
}

}  // namespace

void QBackingStore::flush(const QRegion& region, QWindow* window, const QPoint& offset)
{
    using Flush = void (*)(QBackingStore*, const QRegion&, QWindow*, const QPoint&);
    static const auto real =
        reinterpret_cast<Flush>(dlsym(RTLD_NEXT, "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint"));
    real(this, region, window, offset);
    static bool stamped = false;
    static bool textStamped = false;
    if (!stamped) {
        stamped = true;
        Stamp("first_flush");
    }
    if (!textStamped && HoldsWholeText()) {
        textStamped = true;
        Stamp("text_flush");
    }
}
