// The desktop's own style, except that the icon of a menu bar's extension
// button is read when it is first drawn instead of when the bar is made.
// Reading it loads and asks every image-format plugin Qt has whether it
// reads the file, on the way to the program's first frame, for a button
// that shows only when the window is too narrow for its menu.
#include "window/app_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>

namespace pm {

namespace {

class LateIconEngine : public QIconEngine {
public:
    LateIconEngine(const QProxyStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Real().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Real().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Real().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Real().availableSizes(mode, state);
    }
    bool isNull() override { return Real().isNull(); }
    QIconEngine* clone() const override { return new LateIconEngine(style_, which_); }
    QString key() const override { return QStringLiteral("LateIconEngine"); }

private:
    const QIcon& Real()
    {
        if (!read_) {
            read_ = true;
            if (style_) real_ = style_->baseStyle()->standardIcon(which_);
        }
        return real_;
    }

    QPointer<const QProxyStyle> style_;
    QStyle::StandardPixmap which_;
    bool read_ = false;
    QIcon real_;
};

class ProgramStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which == SP_ToolBarHorizontalExtensionButton) return QIcon(new LateIconEngine(this, which));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

}  // namespace

void SetApplicationStyle() { QApplication::setStyle(new ProgramStyle); }

}  // namespace pm
