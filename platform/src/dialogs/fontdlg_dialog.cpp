/*
 * Runs the font dialog while it is open: a table holds one FontDialog for each window, and that
 * object keeps the current choice in step with the controls and the preview. Control turns
 * notifications into changes of the choice, the Fill methods bring the lists into line with it,
 * and PaintPreview draws it. The family is settled before the style and both before the sizes, as
 * each list depends on what precedes it. The caller's record receives the choice only through
 * Accept. The filling flag keeps the dialog from answering notifications that its own changes
 * cause.
 */
#include "dialogs/fontdlg_dialog.h"

#include "dialogs/dialog_navigation.h"
#include "graphics/paint.h"
#include "window/wm.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

namespace pm::fontdlg {

namespace {

// The id is taken only during a paint: PaintPreview creates the font under it and deletes it again
// before ending.
constexpr LONG kPreviewFont = 1;
constexpr const char* kSizeRange = "The size must be a number of points from 1 to 999.";
constexpr const char* kDefaultPreview = "abcdABCD";

// The table owns the dialogs. As a static inside a function it is built on first use, whatever the
// order in which other globals start.
std::unordered_map<HWND, std::unique_ptr<FontDialog>>& Dialogs()
{
    static std::unordered_map<HWND, std::unique_ptr<FontDialog>> dialogs;
    return dialogs;
}

std::string WindowTextOf(HWND hwnd)
{
    LONG length = WinQueryWindowTextLength(hwnd);
    // One byte more than the length makes room for the terminator, and the string is then cut to
    // what was really copied. Negative results count as 0, so a failed query gives an empty
    // string.
    std::string text(static_cast<std::size_t>(std::max<LONG>(length, 0)) + 1, '\0');
    LONG copied = WinQueryWindowText(hwnd, static_cast<LONG>(text.size()), text.data());
    text.resize(static_cast<std::size_t>(std::max<LONG>(copied, 0)));
    return text;
}

void InsertItem(HWND hwndDlg, USHORT id, const QString& text)
{
    // The message carries a bare pointer, so the bytes have to live until the send returns. Adding
    // at the end keeps an item's index equal to its index in names or styles, which TakeName and
    // TakeStyle rely on.
    QByteArray bytes = text.toUtf8();
    WinSendDlgItemMsg(hwndDlg, id, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)),
                      MPFROMP(bytes.constData()));
}

}  // namespace

// Null means that the window has no dialog state, as before WM_INITDLG and after WM_DESTROY;
// WinDefFontDlgProc then treats it as a plain dialog.
FontDialog* FindFontDialog(HWND hwnd)
{
    auto it = Dialogs().find(hwnd);
    return it == Dialogs().end() ? nullptr : it->second.get();
}

FontDialog& AddFontDialog(HWND hwnd, FONTDLG& record)
{
    auto& slot = Dialogs()[hwnd];
    // The object lives on the heap, so the reference stays good when the table grows. Adding the
    // same window again destroys its earlier object.
    slot = std::make_unique<FontDialog>(hwnd, record);
    return *slot;
}

// Erasing a window that is not there does nothing, so WinFontDlg can call this again after
// WM_DESTROY did. The object dies here and none of its members may be used afterwards.
void RemoveFontDialog(HWND hwnd) { Dialogs().erase(hwnd); }

// ---------------------------------------------------------------- start

MRESULT FontDialog::Initialise()
{
    // The filter boxes must be set before ShowChoice, because FillNames reads them. initial keeps
    // the starting choice for the Reset button, untouched by what the lists later make of choice.
    SetUpControls();
    initial = ChoiceFromRecord(record);
    choice = initial;
    ShowChoice();
    PlaceWindow();
    HWND names = WinWindowFromID(hwnd, DID_NAME);
    // TRUE tells the dialog manager that the focus has been set here; FALSE leaves that to it.
    if (!names) return MRFROMLONG(FALSE);
    FocusItem(names);
    return MRFROMLONG(TRUE);
}

void FontDialog::SetUpControls()
{
    if (record.pszTitle) WinSetWindowText(hwnd, record.pszTitle);
    // The caller's text goes first, then the text of the template's sample control, then the
    // default.
    if (record.pszPreview) {
        previewText = QString::fromUtf8(record.pszPreview);
    } else if (HWND sample = WinWindowFromID(hwnd, DID_SAMPLE)) {
        previewText = QString::fromStdString(WindowTextOf(sample));
    }
    if (previewText.isEmpty()) previewText = QString::fromLatin1(kDefaultPreview);
    WinSendDlgItemMsg(hwnd, DID_SIZE, EM_SETTEXTLIMIT, MPFROMSHORT(8), nullptr);
    // Printer fonts are offered only to a caller that prints.
    const bool printer = record.hpsPrinter != 0;
    if (HWND filter = WinWindowFromID(hwnd, DID_PRINTER_FILTER)) WinEnableWindow(filter, printer);
    SetChecked(DID_DISPLAY_FILTER, !(record.flFlags & FNTF_NOVIEWSCREENFONTS));
    SetChecked(DID_PRINTER_FILTER, printer && !(record.flFlags & FNTF_NOVIEWPRINTERFONTS));
    // Both boxes would be off with both flags set, or with FNTF_NOVIEWSCREENFONTS and no printer,
    // and the list of names would be empty.
    if (!Checked(DID_DISPLAY_FILTER) && !Checked(DID_PRINTER_FILTER)) SetChecked(DID_DISPLAY_FILTER, true);
}

// FNTS_CENTER centres the dialog on its owner, as far as the screen allows.
void FontDialog::PlaceWindow()
{
    SWP swp{};
    if (!WinQueryWindowPos(hwnd, &swp)) return;
    POINTL corner{record.x, record.y};
    HWND owner = OwnerOf(hwnd);
    if (record.fl & FNTS_CENTER) {
        RECTL area{0, 0, ScreenWidth(), ScreenHeight()};
        if (owner && owner != HWND_DESKTOP && WinQueryWindowRect(owner, &area)) {
            POINTL origin{0, 0};
            WinMapWindowPoints(owner, HWND_DESKTOP, &origin, 1);
            // A window's own rectangle starts at 0,0, so its right and top are its width and
            // height, and adding the mapped origin gives the owner's place on the desktop. Without
            // an owner the area stays the whole screen.
            area = {origin.x, origin.y, origin.x + area.xRight, origin.y + area.yTop};
        }
        // An owner from x 100 to 500 and a dialog 240 wide give 100 + (400 - 240) / 2 = 180.
        corner = {area.xLeft + (area.xRight - area.xLeft - swp.cx) / 2,
                  area.yBottom + (area.yTop - area.yBottom - swp.cy) / 2};
        // The inner max keeps the upper bound from falling below 0, which clamp does not allow; a
        // dialog wider than the screen starts at 0.
        corner.x = std::clamp<LONG>(corner.x, 0, std::max<LONG>(0, ScreenWidth() - swp.cx));
        corner.y = std::clamp<LONG>(corner.y, 0, std::max<LONG>(0, ScreenHeight() - swp.cy));
    } else if (HWND parent = ParentOf(hwnd); parent && parent != HWND_DESKTOP) {
        // Without FNTS_CENTER, x and y count from the parent's corner and are mapped to the
        // desktop, so both branches end in the same coordinates.
        WinMapWindowPoints(parent, HWND_DESKTOP, &corner, 1);
    }
    // With SWP_MOVE alone, the zeros for size and order are ignored.
    WinSetWindowPos(hwnd, 0, corner.x, corner.y, 0, 0, SWP_MOVE);
}

// ---------------------------------------------------------------- showing the choice

void FontDialog::ShowChoice()
{
    // The order matters: FillNames may replace the family, FillStyles then picks a style of that
    // family, and FillSizes uses both.
    FillNames();
    FillStyles();
    FillSizes();
    SetChecked(DID_OUTLINE, choice.emphasis & FATTR_SEL_OUTLINE);
    SetChecked(DID_UNDERSCORE, choice.emphasis & FATTR_SEL_UNDERSCORE);
    SetChecked(DID_STRIKEOUT, choice.emphasis & FATTR_SEL_STRIKEOUT);
    UpdatePreview();
}

void FontDialog::FillNames()
{
    names = FamilyNames(Checked(DID_DISPLAY_FILTER), Checked(DID_PRINTER_FILTER));
    // Control ignores everything while this is set; otherwise emptying and filling the list could
    // be taken for the user's choice.
    filling = true;
    WinSendDlgItemMsg(hwnd, DID_NAME, LM_DELETEALL, nullptr, nullptr);
    for (const QString& name : names) InsertItem(hwnd, DID_NAME, name);
    filling = false;
    auto it = std::find_if(names.begin(), names.end(),
                           [&](const QString& n) { return n.compare(choice.family, Qt::CaseInsensitive) == 0; });
    // A family that the filters hide gives way to the first one listed. With no names at all the
    // choice keeps its family.
    if (it == names.end() && !names.empty()) it = names.begin();
    if (it == names.end()) return;
    choice.family = *it;
    SelectQuietly(DID_NAME, static_cast<int>(it - names.begin()));
}

// The style stays what it was when the new family has it, else the nearest.
void FontDialog::FillStyles()
{
    // The old style is copied before styles is replaced, since its weight and slant are needed to
    // find the nearest one in the new list. On the first call styles is empty, and a normal
    // upright style stands in.
    const FontStyle previous = [&] {
        for (const FontStyle& style : styles)
            if (style.name == choice.style) return style;
        return FontStyle{choice.style};
    }();
    styles = StylesOf(choice.family);
    filling = true;
    WinSendDlgItemMsg(hwnd, DID_STYLE, LM_DELETEALL, nullptr, nullptr);
    for (const FontStyle& style : styles) InsertItem(hwnd, DID_STYLE, style.name);
    filling = false;
    if (styles.empty()) return;
    auto it = std::find_if(styles.begin(), styles.end(), [&](const FontStyle& s) { return s.name == choice.style; });
    const int index = it != styles.end() ? static_cast<int>(it - styles.begin())
                                         : NearestStyle(styles, previous.weight, previous.italic);
    choice.style = styles[static_cast<std::size_t>(index)].name;
    SelectQuietly(DID_STYLE, index);
}

void FontDialog::FillSizes()
{
    filling = true;
    WinSendDlgItemMsg(hwnd, DID_SIZE, LM_DELETEALL, nullptr, nullptr);
    for (double size : SizesOf(choice.family, choice.style, record.pszPtSizeList))
        InsertItem(hwnd, DID_SIZE, FormatPoints(size));
    // The entry field shows the chosen size even when the list does not have it. As the text comes
    // from choice.points, the size counts as valid again, whatever was typed before.
    WinSetDlgItemText(hwnd, DID_SIZE, FormatPoints(choice.points).toUtf8().constData());
    filling = false;
    sizeValid = true;
}

void FontDialog::SelectQuietly(USHORT id, int index)
{
    // The flag ends up false and not as it was found, so callers finish their own filling before
    // they call this.
    filling = true;
    WinSendDlgItemMsg(hwnd, id, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(index)), MPFROMSHORT(TRUE));
    filling = false;
}

void FontDialog::UpdatePreview()
{
    // This only marks the sample for painting; the drawing happens in PaintPreview when WM_PAINT
    // comes.
    if (HWND sample = WinWindowFromID(hwnd, DID_SAMPLE)) WinInvalidateRect(sample, nullptr, FALSE);
}

// The preview draws through the presentation space of the sample's paint
// event, in the chosen font and the caller's colours.
void FontDialog::PaintPreview()
{
    HWND sample = WinWindowFromID(hwnd, DID_SAMPLE);
    if (!sample) return;
    // Once begun, the paint is ended below even when there is no painter to draw with.
    HPS ps = WinBeginPaint(sample, 0, nullptr);
    PresentationSpace* space = FindSpace(ps);
    if (space && space->painter) {
        RECTL rect;
        WinQueryWindowRect(sample, &rect);
        LONG fore = record.clrFore;
        LONG back = record.clrBack;
        // Both colours at 0, as in a cleared record, stand for the system's window colours. If
        // only one is 0, both are used as given.
        if (fore == 0 && back == 0) {
            fore = SYSCLR_WINDOWTEXT;
            back = SYSCLR_WINDOW;
        }
        WinFillRect(ps, &rect, back);
        const FATTRS attributes = AttributesOfChoice(choice, given.fAttrs);
        GpiCreateLogFont(ps, nullptr, kPreviewFont, &attributes);
        GpiSetCharSet(ps, kPreviewFont);
        const QByteArray text = previewText.toUtf8();
        WinDrawText(ps, static_cast<LONG>(text.size()), text.constData(), &rect, fore, back, DT_CENTER | DT_VCENTER);
        // A font cannot be deleted while it is the current one, so the default is selected first.
        GpiSetCharSet(ps, LCID_DEFAULT);
        GpiDeleteSetId(ps, kPreviewFont);
    }
    WinEndPaint(ps);
}

// ---------------------------------------------------------------- the user's choices

void FontDialog::Control(USHORT id, USHORT code)
{
    if (filling) return;
    switch (id) {
    case DID_NAME:
        if (code == CBN_LBSELECT) TakeName();
        break;
    case DID_STYLE:
        if (code == CBN_LBSELECT) TakeStyle();
        break;
    case DID_SIZE:
        // Typing and picking from the list both change the size, so both codes lead to TakeSize,
        // which reads the entry field.
        if (code == CBN_EFCHANGE || code == CBN_LBSELECT) TakeSize();
        break;
    case DID_DISPLAY_FILTER:
    case DID_PRINTER_FILTER:
        if (code == BN_CLICKED) TakeFilter(id);
        break;
    case DID_OUTLINE:
    case DID_UNDERSCORE:
    case DID_STRIKEOUT:
        if (code == BN_CLICKED) TakeEmphasis();
        break;
    default:
        break;
    }
}

void FontDialog::TakeName()
{
    const int index = Selection(DID_NAME);
    if (index < 0 || index >= static_cast<int>(names.size())) return;
    choice.family = names[static_cast<std::size_t>(index)];
    FillStyles();
    // The typed size must be read before FillSizes overwrites the field. Text that is no size is
    // dropped, and the last good size appears in its place.
    const QString typed = QString::fromStdString(WindowTextOf(WinWindowFromID(hwnd, DID_SIZE)));
    double points = 0;
    if (ParsePoints(typed, points)) choice.points = points;
    FillSizes();
    UpdatePreview();
}

void FontDialog::TakeStyle()
{
    const int index = Selection(DID_STYLE);
    if (index < 0 || index >= static_cast<int>(styles.size())) return;
    choice.style = styles[static_cast<std::size_t>(index)].name;
    UpdatePreview();
}

// A size being typed is shown as soon as it is one; until then the preview
// keeps the last good size.
void FontDialog::TakeSize()
{
    double points = 0;
    // sizeValid remembers a bad entry, so that OK and Apply refuse it although choice.points still
    // holds the last good size.
    sizeValid = ParsePoints(QString::fromStdString(WindowTextOf(WinWindowFromID(hwnd, DID_SIZE))), points);
    if (!sizeValid) return;
    choice.points = points;
    UpdatePreview();
}

// One list at least stays on: a dialog without fonts offers nothing to choose.
void FontDialog::TakeFilter(USHORT id)
{
    // The box has already switched itself off when its click arrives, so the one just clicked is
    // switched on again. The lists have not changed and need no filling.
    if (!Checked(DID_DISPLAY_FILTER) && !Checked(DID_PRINTER_FILTER)) {
        SetChecked(id, true);
        return;
    }
    FillNames();
    FillStyles();
    FillSizes();
    UpdatePreview();
}

void FontDialog::TakeEmphasis()
{
    // The bits are rebuilt from all three boxes, so it does not matter which one was clicked.
    choice.emphasis = (Checked(DID_OUTLINE) ? FATTR_SEL_OUTLINE : 0) |
                      (Checked(DID_UNDERSCORE) ? FATTR_SEL_UNDERSCORE : 0) |
                      (Checked(DID_STRIKEOUT) ? FATTR_SEL_STRIKEOUT : 0);
    UpdatePreview();
}

void FontDialog::Command(USHORT id)
{
    switch (id) {
    case DID_OK:
        Accept(true);
        break;
    case DID_APPLY_BUTTON:
        Accept(false);
        break;
    case DID_CANCEL:
        Cancel();
        break;
    case DID_RESET_BUTTON:
        // Reset leaves the filter boxes alone, so FillNames may still replace the starting family
        // if they hide it. A record already written by Apply is not changed.
        choice = initial;
        ShowChoice();
        break;
    default:
        // Commands of controls that a custom template adds (and a Help
        // button's command) are the subclass procedure's; they do not end
        // the dialog.
        break;
    }
}

bool FontDialog::ChoiceIsComplete()
{
    // A false result means that a message box has run and this object may be gone, so the caller
    // has to return at once.
    if (!sizeValid) {
        Warn(kSizeRange, DID_SIZE);
        return false;
    }
    if (choice.family.isEmpty()) {
        Warn("No font is installed to choose from.", DID_NAME);
        return false;
    }
    return true;
}

void FontDialog::Accept(bool close)
{
    if (!ChoiceIsComplete()) return;
    // Apply and OK write the same fields. After an Apply the dialog goes on, and WinFontDlg puts
    // the given record back if it is then cancelled.
    WriteChoice(choice, record);
    if (!close) return;
    record.lReturn = DID_OK;
    record.lSRC = FNTS_SUCCESSFUL;
    WinDismissDlg(hwnd, DID_OK);
}

void FontDialog::Cancel()
{
    // Only the result is set; WinFontDlg restores the other fields once the dialog has ended.
    record.lReturn = DID_CANCEL;
    WinDismissDlg(hwnd, DID_CANCEL);
}

// The message box runs a loop of its own, in which the dialog may be
// destroyed and this object with it: nothing of it is used afterwards.
void FontDialog::Warn(const char* text, USHORT focus)
{
    // The handle is copied to a local, so the lines after the message box need no member. The
    // focus moves to the faulty control only if the window still exists.
    HWND dialog = hwnd;
    const std::string title = WindowTextOf(dialog);
    WinMessageBox(HWND_DESKTOP, dialog, text, title.c_str(), 0, MB_OK | MB_WARNING | MB_MOVEABLE);
    if (WinIsWindow(0, dialog)) FocusItem(WinWindowFromID(dialog, focus));
}

// ---------------------------------------------------------------- controls

bool FontDialog::Checked(USHORT id) const
{
    return SHORT1FROMMR(WinSendDlgItemMsg(hwnd, id, BM_QUERYCHECK, nullptr, nullptr)) != 0;
}

void FontDialog::SetChecked(USHORT id, bool checked)
{
    WinSendDlgItemMsg(hwnd, id, BM_SETCHECK, MPFROMSHORT(checked ? 1 : 0), nullptr);
}

int FontDialog::Selection(USHORT id) const
{
    // The cast to SHORT turns the 16-bit LIT_NONE into -1, which callers catch with index < 0;
    // unsigned, it would read as 65535.
    return static_cast<SHORT>(SHORT1FROMMR(
        WinSendDlgItemMsg(hwnd, id, LM_QUERYSELECTION, MPFROMSHORT(static_cast<USHORT>(LIT_FIRST)), nullptr)));
}

}  // namespace pm::fontdlg
