/*
 * Turns a template's presentation parameters into Qt palette and font settings on one widget.
 * Parameters are applied in template order, each on top of the widget's current palette or font,
 * so a later one wins over an earlier one for the same roles. A value that cannot be read leaves
 * the widget as it was. The frame's parameters have to be applied before CreateDialog builds its
 * DialogUnits, which are taken from the frame's font.
 */
#include "dialogs/dialog_presparams.h"

#include "pm/gpi.h"

#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

#include <optional>

namespace pm {

namespace {

std::optional<QColor> ColourOf(const res::PresParam& param, bool isIndex)
{
    // Colours are four bytes, lowest first: 33 22 11 00 in hex reads as 0x00112233, which is red
    // 11, green 22, blue 33. Other sizes are rejected before the bytes are indexed.
    if (param.value.size() != 4) return std::nullopt;
    ULONG value = static_cast<ULONG>(param.value[0]) | (static_cast<ULONG>(param.value[1]) << 8) |
                  (static_cast<ULONG>(param.value[2]) << 16) | (static_cast<ULONG>(param.value[3]) << 24);
    if (isIndex) {
        // An index goes through the GPI colour table first; one that the table does not know gives
        // no colour, and the caller then skips the parameter.
        LONG rgb = GpiQueryRGBColorOfIndex(static_cast<LONG>(value));
        if (rgb == CLR_ERROR) return std::nullopt;
        value = static_cast<ULONG>(rgb);
    }
    return QColor::fromRgb(value & 0xffffff);
}

// PM's face names for its standard fonts, and the kind of Linux font that
// stands in for each; fontconfig resolves the rest by name.
QString FamilyOfFace(const QString& face)
{
    // Lower case is for comparing only; a face that matches nothing is returned with its original
    // spelling.
    QString lower = face.toLower();
    if (lower == "helv" || lower == "system proportional" || lower == "warpsans")
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (lower == "courier" || lower == "system monospaced" || lower == "system vio")
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    if (lower == "tms rmn") return "Times New Roman";
    return face;
}

// "10.Helv": the point size, a dot, the face name.
void ApplyFontNameSize(QWidget* widget, const res::PresParam& param)
{
    QString text = QString::fromLatin1(reinterpret_cast<const char*>(param.value.data()),
                                       static_cast<qsizetype>(param.value.size()));
    // Cuts at the first NUL, since the value is raw bytes and a terminator would otherwise become
    // part of the face name.
    text = text.left(text.indexOf(QChar('\0')) < 0 ? text.size() : text.indexOf(QChar('\0')));
    qsizetype dot = text.indexOf('.');
    bool sized = false;
    // For "10.Helv" the dot is at 2, giving 10 points and the face "Helv". Without a dot, or with
    // one at the very start, sized stays false and the parameter is ignored below.
    double points = dot > 0 ? text.left(dot).toDouble(&sized) : 0;
    QString face = text.mid(dot + 1).trimmed();
    if (!sized || points <= 0 || face.isEmpty()) {
        qWarning("presentation parameter PP_FONTNAMESIZE '%s' is not 'size.face'; ignored", qPrintable(text));
        return;
    }
    // Starts from the widget's present font, so attributes other than family and size, such as
    // weight, are kept.
    QFont font = widget->font();
    font.setFamily(FamilyOfFace(face));
    font.setPointSizeF(points);
    widget->setFont(font);
}

void SetColour(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles, const QColor& colour,
               QPalette::ColorGroup group = QPalette::All)
{
    // Changes a copy of the palette and sets it back, so roles and groups not named here keep
    // their colours.
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : roles) palette.setColor(group, role, colour);
    widget->setPalette(palette);
}

}  // namespace

void ApplyPresParams(QWidget* widget, const std::vector<res::PresParam>& params)
{
    if (!widget) return;
    for (const res::PresParam& param : params) {
        bool isIndex = param.id % 2 == 0;  // every ...INDEX parameter has an even id
        switch (param.id) {
        case PP_FOREGROUNDCOLOR:
        case PP_FOREGROUNDCOLORINDEX:
            // Disabled text keeps its grey, as in PM.
            if (auto colour = ColourOf(param, isIndex)) {
                for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                    SetColour(widget, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, *colour, group);
            }
            break;
        case PP_BACKGROUNDCOLOR:
        case PP_BACKGROUNDCOLORINDEX:
            if (auto colour = ColourOf(param, isIndex)) {
                SetColour(widget, {QPalette::Window, QPalette::Base, QPalette::Button}, *colour);
                // Qt does not fill a child widget's background by itself, so without this the new
                // colour might not show behind the control; a top-level window is filled anyway.
                if (!widget->isWindow()) widget->setAutoFillBackground(true);
            }
            break;
        case PP_HILITEFOREGROUNDCOLOR:
        case PP_HILITEFOREGROUNDCOLORINDEX:
            if (auto colour = ColourOf(param, isIndex)) SetColour(widget, {QPalette::HighlightedText}, *colour);
            break;
        case PP_HILITEBACKGROUNDCOLOR:
        case PP_HILITEBACKGROUNDCOLORINDEX:
            if (auto colour = ColourOf(param, isIndex)) SetColour(widget, {QPalette::Highlight}, *colour);
            break;
        case PP_DISABLEDFOREGROUNDCOLOR:
        case PP_DISABLEDFOREGROUNDCOLORINDEX:
            // Touches the Disabled group only, while the plain foreground case sets Active and
            // Inactive, so the two parameters may come in either order.
            if (auto colour = ColourOf(param, isIndex))
                SetColour(widget, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, *colour,
                          QPalette::Disabled);
            break;
        case PP_FONTNAMESIZE:
            ApplyFontNameSize(widget, param);
            break;
        default:
            // FIXME: border colours and the other parameters have no part in
            // how the platform's controls draw; they are ignored.
            break;
        }
    }
}

}  // namespace pm
