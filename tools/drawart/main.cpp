// drawart <source-root> [--preview <folder>]
// drawart --hicolor <folder> <size>...
//
// Draws the button faces and the program icon into the source tree:
//   resources/bitmaps/<id>.bmp   the program's faces (16 colours, 63 x 39)
//   bpmcc/bitmaps/<id>.bmp       the control library's own faces
//   resources/icon256.png        the icon, 32 x 32
//   resources/quillet.ico        the icon in 16, 32, 48 and 64 pixels
// With --preview it also writes every picture as PNG and a sheet of all faces
// enlarged four times, for looking at them.
//
// With --hicolor it draws only the icon, at each size given, as the icon
// theme lays it out: <folder>/<size>x<size>/apps/quillet.png. The build runs
// it, so the installed icons always follow the program's own.
#include "appicon.h"
#include "bmpwriter.h"
#include "buttonface.h"
#include "facetable.h"
#include "icowriter.h"
#include "palette16.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>

namespace {

using namespace drawart;

QFont LabelFont()
{
    // A font file of our choosing, not whatever the desktop prefers, so the
    // faces come out the same on every machine.
    const int id = QFontDatabase::addApplicationFont(DRAWART_FONT_FILE);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    QFont font(families.value(0, "DejaVu Sans"));
    font.setStyleName("Condensed Bold");
    font.setPixelSize(9);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

struct DrawnFace {
    int bitmapId;
    QImage image;
    FaceOwner owner;
};

QList<DrawnFace> DrawFaces()
{
    const QFont font = LabelFont();
    QList<DrawnFace> faces;
    const std::pair<FaceState, int> states[] = {
        {FaceState::Normal, 1000}, {FaceState::Pressed, 3000}, {FaceState::Focus, 5000}};
    for (const FaceDesign& design : FaceDesigns()) {
        const ButtonFace face(font, design.picture, design.label);
        for (const auto& [state, offset] : states)
            faces.append({design.buttonId + offset, face.Render(state), design.owner});
    }
    return faces;
}

QImage PreviewSheet(const QList<DrawnFace>& faces, int scale)
{
    const int columns = 3;
    const int rows = int(faces.size() + columns - 1) / columns;
    const QSize cell = ButtonFace::Size * scale + QSize(8, 8);
    QImage sheet(cell.width() * columns, cell.height() * rows, QImage::Format_RGB32);
    sheet.fill(QColor(0, 128, 128));
    QPainter painter(&sheet);
    for (int index = 0; index < faces.size(); ++index) {
        const QPoint corner((index % columns) * cell.width() + 4, (index / columns) * cell.height() + 4);
        painter.drawImage(corner, faces[index].image.scaled(ButtonFace::Size * scale));
    }
    return sheet;
}

bool WriteFaces(const QList<DrawnFace>& faces, const QDir& root, QTextStream& errors)
{
    bool ok = true;
    for (const DrawnFace& face : faces) {
        const QString folder = face.owner == FaceOwner::Program ? "resources/bitmaps" : "bpmcc/bitmaps";
        root.mkpath(folder);
        const QString path = root.filePath(QString("%1/%2.bmp").arg(folder).arg(face.bitmapId));
        if (!WriteBmp4(face.image, path)) {
            errors << "drawart: cannot write " << path << "\n";
            ok = false;
        }
    }
    return ok;
}

bool WriteIcons(const QDir& root, QTextStream& errors)
{
    root.mkpath("resources");
    QList<QImage> sizes;
    for (int size : {16, 32, 48, 64})
        sizes.append(DrawAppIcon(size));
    bool ok = DrawAppIcon(32).save(root.filePath("resources/icon256.png"));
    ok = WriteIco(sizes, root.filePath("resources/quillet.ico")) && ok;
    if (!ok)
        errors << "drawart: cannot write the icon files\n";
    return ok;
}

void WritePreviews(const QList<DrawnFace>& faces, const QDir& folder)
{
    folder.mkpath(".");
    for (const DrawnFace& face : faces)
        face.image.save(folder.filePath(QString("%1.png").arg(face.bitmapId)));
    PreviewSheet(faces, 4).save(folder.filePath("faces-x4.png"));
    for (int size : {16, 32, 48, 64}) {
        const QImage icon = DrawAppIcon(size);
        icon.save(folder.filePath(QString("icon%1.png").arg(size)));
        icon.scaled(size * 8, size * 8).save(folder.filePath(QString("icon%1-x8.png").arg(size)));
    }
}

bool WriteHicolorIcons(const QDir& folder, const QList<int>& sizes, QTextStream& errors)
{
    bool ok = true;
    for (int size : sizes) {
        const QString subfolder = QString("%1x%1/apps").arg(size);
        folder.mkpath(subfolder);
        const QString path = folder.filePath(subfolder + "/quillet.png");
        if (!DrawAppIcon(size).save(path)) {
            errors << "drawart: cannot write " << path << "\n";
            ok = false;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    // Drawing needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTextStream errors(stderr);
    const QStringList arguments = application.arguments();
    if (arguments.size() >= 4 && arguments[1] == "--hicolor") {
        QList<int> sizes;
        for (const QString& argument : arguments.mid(3)) {
            bool number = false;
            const int size = argument.toInt(&number);
            if (!number || size < 8 || size > 1024) {
                errors << "drawart: not an icon size: " << argument << "\n";
                return 2;
            }
            sizes.append(size);
        }
        return WriteHicolorIcons(QDir(arguments[2]), sizes, errors) ? 0 : 1;
    }
    if (arguments.size() != 2 && !(arguments.size() == 4 && arguments[2] == "--preview")) {
        errors << "usage: drawart <source-root> [--preview <folder>]\n"
                  "       drawart --hicolor <folder> <size>...\n";
        return 2;
    }
    const QDir root(arguments[1]);
    const QList<DrawnFace> faces = DrawFaces();
    bool ok = WriteFaces(faces, root, errors);
    ok = WriteIcons(root, errors) && ok;
    if (arguments.size() == 4)
        WritePreviews(faces, QDir(arguments[3]));
    return ok ? 0 : 1;
}
