// The one owner of the document: its name and the title bar that shows it,
// its changed mark, the text moving between a file and the edit control, and
// the version of the file on the disk that the text was loaded from or last
// saved to. Nothing else writes fileName, the changed mark or the title, so
// the title never shows another file than the one a save would write, and
// no code can clear the mark of a text that is not on the disk.
//
// The name lives as long as the process (fileName, EditorState); the
// remembered version of the file lives until the name changes or the text is
// loaded or saved again.
#pragma once

#include "pm/codepage.h"
#include "pm/dosfile.h"
#include "pm/dosuser.h"
#include "pm/win.h"

#include <string>

// Takes path (empty or nullptr: untitled) as the document's name and shows
// it in the title bar. The version of the file on the disk is forgotten:
// there is none for the new name until the text is loaded or saved.
void SetFileName(PCSZ path);

// Composes the title from fileName and sets it on the main frame, once the
// frame exists.
void UpdateTitle();

// The changed mark.
bool DocumentChanged();
// Changed, and not merely a file in the middle of being read into an
// unchanged document: the text that only this program holds.
bool DocumentHoldsUnsavedText();
void MarkChanged();
// The text is what the file named fileName holds now: the mark is cleared
// and the file's version remembered for the checks of changes on disk.
void MarkSaved();

// Reads length bytes from file into the edit control at the cursor, in
// chunks, keeping the window painted. The mark is left to the caller.
//
// The text is in a code page (pm/codepage.h): UTF-8 when its bytes are valid
// UTF-8, else code page 850, the code page of OS/2. As the document itself
// (an emptied text taking in its file or a kept copy of it), the file's code
// page, or codePage when it is known, becomes the document's: Save writes
// the text back in it. Inserted into a document (Import), the file is read
// in its own code page and the document keeps its own: code page 850 text
// comes into a UTF-8 document as its characters, and a UTF-8 file with a
// character that code page 850 has no byte for does not come into a code
// page 850 document at all (DoesNotFit, nothing read).
// Interrupted: the program is being ended from outside, and stopped reading.
enum class ImportResult { Done, ReadFailed, NoMemory, DoesNotFit, Interrupted };
enum class ImportAs { Document, Insertion };
ImportResult ImportText(HFILE file, ULONG length, ImportAs as, ULONG codePage = 0);

// The code page the text goes to the disk in.
ULONG DocumentCodePage();
// An emptied text is a new document's, which goes to the disk in UTF-8.
void ForgetCodePage();

// Reads length bytes from file in place of the whole text, as one step that
// Undo takes back. When the text did not all come, the old text is put back,
// marked changed (it is not what the disk holds), and Undo forgets both.
ImportResult ReplaceText(HFILE file, ULONG length);
// A replacement cut short by the end of the program puts the old text back
// first, so that the text kept for the next run is the user's, not part of
// a file.
void PutBackReplacedText();

// Writes the whole text into file, as a file holds it (CR LF line ends where
// the text has them). The mark is not touched: the caller knows when the
// text has reached the disk. FALSE when a write failed.
BOOL ExportText(HFILE file);

// A copy of the whole text, as ExportText would write it. FALSE when there
// was no memory for it.
bool CopyText(std::string& text);
// The same into a buffer the caller keeps, so that a copy taken again and
// again touches no new memory. FALSE when the text does not fit; used says
// how many bytes came.
bool CopyTextInto(char* buffer, std::size_t capacity, std::size_t& used);
// How many bytes a copy needs at least (line breaks as CR LF).
std::size_t TextCopySize();

// How the file named fileName stands against the version remembered at the
// last load or save.
enum class DiskVersion {
    Same,      // or nothing to compare: untitled, or never loaded nor saved
    Changed,   // another program wrote or replaced it
    Missing,   // deleted or moved away
};
DiskVersion CompareDiskVersion();
// Takes the file as it is now as the version that a later comparison starts
// from, without touching the text or its mark (a change the user has seen
// and chosen to keep apart from the text). forSave also makes Save write over
// it without asking again.
void AcceptDiskVersion(bool forSave);
// Whether Save would write over a version of the file that the text was not
// loaded from nor saved to.
bool SaveWouldOverwriteChange();

// The version the text was loaded from or last saved to, for a kept text to
// carry to the next run. FALSE when there is none (untitled, never on the
// disk); present tells whether the file was there.
BOOL QueryBaseVersion(FILEIDENTITY& identity, bool& present);
// Takes a version carried over from an earlier run as the one the text was
// loaded from: a file changed since then counts as changed on the disk.
void AdoptBaseVersion(const FILEIDENTITY& identity, bool present);
