// The numbers that the resource script and the program share: menu commands,
// dialogs and their controls, strings, messages and help panels. The resource
// compiler reads this file as well as the C++ compiler, so it holds #define
// lines and comments only.
#pragma once

// ------------------------------------------------------------ main window
// The menu, the accelerator table and the icon share one resource id; so
// does the frame window, which the help table names.
#define ID_MAIN_WINDOW              256

// Pull-down menus.
#define MENU_FILE                   100
// Pull-downs and commands share the id space of one menu, so a command must not take a MENU_
// number: Edit is 200 and its first command, Undo, is 201.
#define MENU_EDIT                   200
#define MENU_COMPILE                500
#define MENU_OPTIONS                600
#define MENU_REXX                   700
#define MENU_PARSE                  760
#define MENU_SIGNAL                 765
// As both pull-downs carry this id, a lookup by it cannot tell On from Off. The commands can: On
// has 767 to 772, Off has 774 to 779.
#define MENU_SIGNAL_ON_OFF          766   /* both Signal pull-downs */
#define MENU_TRACE                  780
#define MENU_REXXUTIL               800
#define MENU_SYSINI                 850
#define MENU_HELP                   900

// File.
#define CMD_NEW                     101
#define CMD_OPEN                    102
#define CMD_IMPORT                  103
#define CMD_SAVE                    110
#define CMD_SAVE_AS                 111
#define CMD_EXIT                    199

// Edit.
#define CMD_UNDO                    201
#define CMD_CUT                     202
#define CMD_COPY                    203
#define CMD_PASTE                   204
#define CMD_CLEAR                   205
#define CMD_SEARCH                  225
#define CMD_SEARCH_AGAIN            226

// Compile.
#define CMD_COMPILE                 501
#define CMD_BUILD                   502
#define CMD_REXXTRY                 510
// Grouped with Compile here, but the number lies between the template commands 707 and 761. A test
// for a range of template commands has to leave 750 out.
#define CMD_RUN                     750

// Options.
#define CMD_FONTS                   601
#define CMD_COLORS                  602
#define CMD_PREFERENCES             605

// Options: how the text is shown.
#define CMD_SYNTAX_HIGHLIGHTING     606
#define CMD_LINE_NUMBERS            607

// Rexx templates.
#define CMD_IF_THEN_ELSE            701
// The first six template commands lie 691 above the string of the same name: 702 pairs with
// STR_SELECT_WHEN, 11, and 706 with STR_PROCEDURE, 15. The distance changes in the groups below,
// so no single subtraction turns a command into its string.
#define CMD_SELECT_WHEN             702
#define CMD_DO_TO                   703
#define CMD_DO_UNTIL                704
#define CMD_DO_WHILE                705
#define CMD_PROCEDURE               706
// Has three strings, 38 to 40, instead of one. Subtracting 691 here would give 16, which is
// STR_LOAD_REXXUTIL.
#define CMD_COMMENT_BLOCK           707
// The four Parse commands lie 511 above their strings, as 761 does above 250.
#define CMD_PARSE_ARG               761
#define CMD_PARSE_UPPER_ARG         762
#define CMD_PARSE_PULL              763
#define CMD_PARSE_UPPER_PULL        764
// The Signal On commands lie 513 above their strings, as 767 does above 254.
#define CMD_SIGNAL_ON_ERROR         767
#define CMD_SIGNAL_ON_FAILURE       768
#define CMD_SIGNAL_ON_HALT          769
#define CMD_SIGNAL_ON_NOVALUE       770
#define CMD_SIGNAL_ON_SYNTAX        771
#define CMD_SIGNAL_ON_NOTREADY      772
// An Off command is 7 above the On command for the same condition (774 and 767), while its string
// is only 6 above (260 and 254). The distance from command to string is therefore 514 here, not
// 513.
#define CMD_SIGNAL_OFF_ERROR        774
#define CMD_SIGNAL_OFF_FAILURE      775
#define CMD_SIGNAL_OFF_HALT         776
#define CMD_SIGNAL_OFF_NOVALUE      777
#define CMD_SIGNAL_OFF_SYNTAX       778
#define CMD_SIGNAL_OFF_NOTREADY     779
// The Trace commands lie 515 above their strings, from 781 and 266 to 789 and 274.
#define CMD_TRACE_ALL               781
#define CMD_TRACE_COMMANDS          782
#define CMD_TRACE_ERROR             783
#define CMD_TRACE_FAILURE           784
#define CMD_TRACE_INTERMEDIATES     785
#define CMD_TRACE_LABELS            786
#define CMD_TRACE_NORMAL            787
#define CMD_TRACE_OFF               788
#define CMD_TRACE_RESULTS           789

// RexxUtil templates.
#define CMD_LOAD_REXXUTIL           801
// Up to CMD_SYSGETEA the RexxUtil commands lie 785 above their strings: 802 pairs with 17, and 811
// with 26.
#define CMD_DROP_REXXUTIL           802
#define CMD_SYSCLS                  803
#define CMD_SYSCURPOS               804
#define CMD_SYSCURSTATE             805
#define CMD_SYSDRIVEINFO            806
#define CMD_SYSDRIVEMAP             807
#define CMD_SYSFILEDELETE           808
#define CMD_SYSFILETREE             809
#define CMD_SYSFILESEARCH           810
#define CMD_SYSGETEA                811
// Breaks the sequence: its string is 36, at the end of the RexxUtil strings, and not the 27 that
// the commands before it would suggest.
#define CMD_SYSPUTEA                812
// From here to CMD_SYSGETKEY the distance is 783: 813 pairs with 30, and 818 with 35.
#define CMD_SYSMKDIR                813
#define CMD_SYSRMDIR                814
#define CMD_SYSSLEEP                815
#define CMD_SYSSETICON              816
#define CMD_SYSSEARCHPATH           817
#define CMD_SYSGETKEY               818
// The three SysIni commands lie 824 above their strings, 27 to 29.
#define CMD_SYSINI_SET              851
#define CMD_SYSINI_QUERY            852
#define CMD_SYSINI_DELETE           853

// Help.
#define CMD_HELP_INDEX              901
#define CMD_GENERAL_HELP            902
#define CMD_USING_HELP              903
#define CMD_REXX_BOOK               950
#define CMD_ABOUT                   998
#define CMD_BOOK_LOOKUP             1001  /* Ctrl+F1; no menu item */

// ------------------------------------------------------------ dialogs
#define DLG_FILE                    100
// SelectFont passes this number in usDlgId, and FNTS_CUSTOM makes the font dialog use this
// template. It can equal MENU_EDIT because dialog templates and menu items are looked up
// separately.
#define DLG_FONT                    200
#define DLG_ABOUT                   1000
#define DLG_COLORS                  1300
#define DLG_PREFERENCES             1400
#define DLG_RUN_OPTIONS             1500
#define DLG_SEARCH                  1600
#define DLG_REXXTRY                 1700
#define DLG_COMPILE                 1800

// Buttons of the program's own dialogs. A button with a face of its own
// (id N) shows bitmaps N+1000, N+3000 and N+5000.
#define BTN_RESET                   4     /* font dialog */
#define BTN_CLOSE                   154
#define BTN_DEFAULT                 155
// The run-options dialog handles this exactly like DID_OK and also reports DID_OK when it is
// dismissed.
#define BTN_RUN                     156
#define BTN_FIND                    157
#define BTN_CHANGE                  158
// Shared by dialogs: run options opens HELP_RUN for it, and the font dialog turns it into WM_HELP.
// It can equal CMD_ABOUT because a dialog's buttons send their commands to the dialog, not to the
// main window.
#define BTN_HELP                    998
// A button numbered 156 has the bitmaps 1156, 3156 and 5156. A changed offset therefore means
// renumbering the bitmaps as well.
#define FACE_NORMAL_OFFSET          1000
#define FACE_PRESSED_OFFSET         3000
#define FACE_FOCUS_OFFSET           5000

// Colours (1300).
#define COLOR_FOREGROUND_SET        101
// Control ids need to be unique only within their dialog, since calls such as WinSendDlgItemMsg
// search the children of the window they are given. So 102 can also be PREF_SAVE_ALL,
// RUN_CONTINUE_SHELL and SEARCH_REPLACE_TEXT.
#define COLOR_BACKGROUND_SET        102
#define COLOR_SAMPLE                103

// Preferences (1400).
#define PREF_SAVE_NONE              101
#define PREF_SAVE_ALL               102
#define PREF_SAVE_SELECTED          103
#define PREF_FONT_INFORMATION       110
#define PREF_WINDOW_SIZE            111

// Run options (1500).
#define RUN_EXIT_SHELL              101
// Forms a pair with RUN_EXIT_SHELL over the one variable exitShell: zero checks this button when
// the dialog opens, any other value checks 101.
#define RUN_CONTINUE_SHELL          102
#define RUN_ARGUMENTS               103
// Stored as 1 only when the button reports exactly 1 as its check state, otherwise as 0.
#define RUN_START_AS_PM             105

// Search and replace (1600).
#define SEARCH_TEXT                 101
#define SEARCH_REPLACE_TEXT         102
#define SEARCH_CASE_SENSITIVE       103
#define SEARCH_PROMPT_ON_REPLACE    104
#define SEARCH_CHANGE_ALL           105
#define SEARCH_FORWARD              106
#define SEARCH_BACKWARD             107
#define SEARCH_FROM_CURSOR          108
#define SEARCH_ENTIRE_SCOPE         109

// RexxTry (1700).
#define REXXTRY_STATEMENT           101
#define REXXTRY_OUTPUT              102

// ------------------------------------------------------------ strings
#define STR_FILE_FILTER             1
// WinLoadString takes STR_ numbers and ShowTableMessage takes MSG_ numbers, so both sets can start
// at 1. Mixing them up still compiles, but picks an unrelated text.
#define STR_OPEN_TITLE              2
#define STR_OPEN_BUTTON             3
#define STR_SAVE_TITLE              4
#define STR_SAVE_BUTTON             5
#define STR_PROGRAM_TITLE           6
#define STR_UNTITLED                7
#define STR_HELP_TITLE              8
#define STR_HELP_LIBRARY            9
// Numbered after STR_REXXTRY_STOPPED, 65, though it stands here. Check a new string's number
// against the whole list, not just its neighbours.
#define STR_RECOVERY_FILE           66

// Statement templates; each line ends in a carriage return.
#define STR_IF_THEN_ELSE            10
#define STR_SELECT_WHEN             11
#define STR_DO_TO                   12
#define STR_DO_UNTIL                13
#define STR_DO_WHILE                14
#define STR_PROCEDURE               15
#define STR_LOAD_REXXUTIL           16
#define STR_DROP_REXXUTIL           17
#define STR_SYSCLS                  18
#define STR_SYSCURPOS               19
#define STR_SYSCURSTATE             20
#define STR_SYSDRIVEINFO            21
#define STR_SYSDRIVEMAP             22
#define STR_SYSFILEDELETE           23
#define STR_SYSFILETREE             24
#define STR_SYSFILESEARCH           25
#define STR_SYSGETEA                26
#define STR_SYSINI_SET              27
#define STR_SYSINI_QUERY            28
#define STR_SYSINI_DELETE           29
#define STR_SYSMKDIR                30
#define STR_SYSRMDIR                31
#define STR_SYSSLEEP                32
#define STR_SYSSETICON              33
#define STR_SYSSEARCHPATH           34
#define STR_SYSGETKEY               35
#define STR_SYSPUTEA                36
// Title of the font dialog. If it cannot be loaded, SelectFont shows MSG_CANNOT_LOAD_STRING and
// returns without opening the dialog.
#define STR_SELECT_FONT             37
#define STR_COMMENT_TOP             38
#define STR_COMMENT_MIDDLE          39
#define STR_COMMENT_BOTTOM          40
#define STR_PARSE_ARG               250
#define STR_PARSE_UPPER_ARG         251
#define STR_PARSE_PULL              252
#define STR_PARSE_UPPER_PULL        253
#define STR_SIGNAL_ON_ERROR         254
#define STR_SIGNAL_ON_FAILURE       255
#define STR_SIGNAL_ON_HALT          256
#define STR_SIGNAL_ON_NOVALUE       257
#define STR_SIGNAL_ON_SYNTAX        258
#define STR_SIGNAL_ON_NOTREADY      259
#define STR_SIGNAL_OFF_ERROR        260
#define STR_SIGNAL_OFF_FAILURE      261
#define STR_SIGNAL_OFF_HALT         262
#define STR_SIGNAL_OFF_NOVALUE      263
#define STR_SIGNAL_OFF_SYNTAX       264
#define STR_SIGNAL_OFF_NOTREADY     265
#define STR_TRACE_ALL               266
#define STR_TRACE_COMMANDS          267
#define STR_TRACE_ERROR             268
#define STR_TRACE_FAILURE           269
#define STR_TRACE_INTERMEDIATES     270
#define STR_TRACE_LABELS            271
#define STR_TRACE_NORMAL            272
#define STR_TRACE_OFF               273
#define STR_TRACE_RESULTS           274

// Settings names: the applications and keys of the settings file.
#define STR_APP_QUILLET             41
// LoadSettings reads this file name into 20 bytes, so it can have at most 19 characters. The name
// is appended to the settings directory after a backslash.
#define STR_SETTINGS_FILE           42
// The text behind an application or key id is the name under which the value is stored. Changing
// that text orphans values already saved, and the setting falls back to its value for a missing
// key; changing only the number does not affect the file.
#define STR_KEY_BACKGROUND_COLOR    43
#define STR_KEY_FOREGROUND_COLOR    44
// The record counts only at exactly FONTDLG_FILE_SIZE bytes. Otherwise fontData is emptied, and
// ApplySavedFont then leaves the edit control's font alone because usRecordLength is 0.
#define STR_KEY_FONT_DATA           45
// Sixteen bytes: left, bottom, width and height, each a 32-bit little-endian number. Written only
// while the client window is visible.
#define STR_KEY_WINDOW_SIZE         46
// A two-byte mode: 0 saves neither appearance nor placement, 1 saves both, and other values leave
// the choice to the two keys below. An absent key counts as 1. The mode itself is written every
// time.
#define STR_KEY_SAVE_SETTINGS       47
// Despite its name this also decides about the colours, syntax highlighting and line numbers,
// which are saved together with the font.
#define STR_KEY_SAVE_FONT           48
#define STR_KEY_SAVE_WINDOW         49
#define STR_APP_RUN_OPTIONS         51
#define STR_KEY_SHELL_OPTION        52
#define STR_KEY_RUN_ARGUMENTS       53
// Not a key of the settings file: the table in SettingsStore.cpp does not use it, nor 55, 64 or
// 65.
#define STR_REXXTRY_PARAMETERS      54
#define STR_REPLACE_QUESTION        55
#define STR_APP_SEARCH              56
#define STR_KEY_SEARCH_TEXT         57
#define STR_KEY_CASE_SENSITIVE      58
#define STR_KEY_PROMPT_ON_REPLACE   59
#define STR_KEY_CHANGE_ALL          60
// Holds searchForward, and STR_KEY_SCOPE holds searchFromCursor; both become 1 when the key is
// absent.
#define STR_KEY_DIRECTION           61
#define STR_KEY_SCOPE               62
#define STR_KEY_START_AS_PM         63
#define STR_REXXTRY_OUTPUT_CUT      64
#define STR_REXXTRY_STOPPED         65

// Settings names of the view options.
#define STR_KEY_SYNTAX_HIGHLIGHTING 340
// Like syntax highlighting, written under the same condition as the font, and 0 when the key is
// absent.
#define STR_KEY_LINE_NUMBERS        341

// ------------------------------------------------------------ messages
#define MSG_ASK_SAVE_CHANGES        1
#define MSG_ASK_OVERWRITE           2
// LoadSettings also shows this when the user profile names no settings directory, so the wording
// has to suit more than a missing string.
#define MSG_CANNOT_LOAD_STRING      3
#define MSG_CANNOT_OPEN_INPUT       4
#define MSG_CANNOT_GET_FILE_INFO    5
#define MSG_CANNOT_ALLOCATE         6
#define MSG_CANNOT_READ             7
#define MSG_CANNOT_OPEN_OUTPUT      8
#define MSG_CANNOT_WRITE            9
#define MSG_HELP_LOAD_FAILED        10
#define MSG_HELP_DISPLAY_FAILED     11
#define MSG_UNDO_FAILED             12
#define MSG_VIEW_LOAD_FAILED        13
// Covers three cases: a settings path too long for its buffer, a profile that cannot be opened,
// and a close reporting that writes did not reach the disk.
#define MSG_SETTINGS_OPEN_FAILED    14
#define MSG_RUN_START_FAILED        15
#define MSG_ASK_STOP_RUNNING        16
#define MSG_DIALOG_FAILED           17
#define MSG_REXXTRY_START_FAILED    18
#define MSG_NOT_FOUND               19
#define MSG_OFFER_RECOVERED_TEXT    20

// The document's versions on the disk and its kept texts.
#define MSG_DISK_CHANGED            30
#define MSG_DISK_CHANGED_LOSE       31
#define MSG_DISK_CHANGED_SAVE       32
#define MSG_DISK_MISSING            33
#define MSG_KEPT_TEXT_DETAIL        34
#define MSG_KEPT_TEXT_NOT_WRITTEN   35

// Reading a file anew (36-39)
#define MSG_RELOAD_FAILED           36

// Procedures in code page 850 (40-44)
#define MSG_CHAR_NOT_IN_CP850       40
#define MSG_IMPORT_NOT_IN_CP850     41

// Saves cut short (45-49)
#define MSG_OFFER_INTERRUPTED_SAVE  45
#define MSG_OLD_TEXT_KEPT_IN        46

// ------------------------------------------------------------ help
#define HELP_TABLE                  1000
#define HELP_SUBTABLE               2000
#define HELP_EXTENDED               2100
#define HELP_FILE_MENU              2210
#define HELP_NEW                    2220
#define HELP_OPEN                   2230
#define HELP_SAVE                   2240
#define HELP_SAVE_AS                2250
#define HELP_IMPORT                 2260
#define HELP_EDIT_MENU              2310
#define HELP_UNDO                   2320
#define HELP_CUT                    2330
#define HELP_COPY                   2340
#define HELP_PASTE                  2350
#define HELP_CLEAR                  2360
#define HELP_SEARCH                 2370
#define HELP_SEARCH_AGAIN           2380
#define HELP_FONTS                  2420
#define HELP_COLORS                 2430
#define HELP_PREFERENCES            2440
#define HELP_SYNTAX_HIGHLIGHTING    2450
#define HELP_LINE_NUMBERS           2451
#define HELP_REXX_MENU              2510
// Opened by the Help button of the run-options dialog, which stays open meanwhile.
#define HELP_RUN                    2520
#define HELP_REXXTRY_DIALOG         2530
#define HELP_REXXUTIL_MENU          2610
#define HELP_COMPILE_MENU           2710
#define HELP_REXXTRY                2730
#define HELP_HELP_MENU              2910
#define HELP_USING_HELP             2920
#define HELP_GENERAL_HELP           2930
#define HELP_HELP_INDEX             2950
#define HELP_ABOUT                  2960
#define HELP_REXX_BOOK              2970

// ------------------------------------------------------------ checking procedures
// Compile, Build, the errors of a run, and Go to Line.
#define CMD_GOTO_LINE               227
// Numbers in this section fill gaps left by the lists above: 227 follows CMD_SEARCH_AGAIN, and
// 1810 follows DLG_COMPILE. Look here too before giving out a new number.
#define DLG_GOTO_LINE               1810
#define GOTO_LINE_NUMBER            101   /* entry field of 1810 */
#define COMPILE_SUMMARY             101   /* static text of 1800 */
// Shares 102 with controls of other dialogs, as COMPILE_SUMMARY shares 101 with GOTO_LINE_NUMBER.
#define COMPILE_ERRORS              102   /* read-only output of 1800 */

// Continues from MSG_OFFER_RECOVERED_TEXT, 20. The numbers from 30 on belong to the disk messages,
// which leaves 24 to 29 between them.
#define MSG_NOT_A_LINE_NUMBER       21
#define MSG_CHECK_FAILED            22
#define MSG_IMAGE_IS_SOURCE         23

// These strings run from 300 to 311, between the Trace templates, which end at 274, and the view
// option keys at 340.
#define STR_COMPILE_TITLE           300
#define STR_BUILD_TITLE             301
#define STR_RUN_TITLE               302
#define STR_NO_ERRORS               303
#define STR_ONE_ERROR               304
#define STR_SOME_ERRORS             305
#define STR_ERROR_AT_LINE           306
#define STR_ERROR_ELSEWHERE         307
#define STR_ERROR_NO_LINE           308
#define STR_IMAGE_WRITTEN           309
#define STR_IMAGE_RUN               310
#define STR_RUN_FAILED              311

// Placed between HELP_SEARCH_AGAIN, 2380, and HELP_FONTS, 2420, so the panel number stays among
// those of the Edit commands.
#define HELP_GOTO_LINE              2390
#define HELP_GOTO_LINE_DIALOG       2391
#define HELP_COMPILE                2740
#define HELP_BUILD                  2750
#define HELP_RUN_ERRORS             2760
