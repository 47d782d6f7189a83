// The start-up the program is compared with: a bare Qt window holding a
// QScintilla editor, nothing else. The open and save bench starts it with its
// first paint probe preloaded and ends it once the first frame is out.
#include <Qsci/qsciscintilla.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QsciScintilla editor;
    editor.resize(800, 600);
    editor.show();
    return application.exec();
}
