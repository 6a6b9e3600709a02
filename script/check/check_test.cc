// Checking a script on real folders: each trap found with its line, level and fix, and the fixed script of
// each row checked clean; the check writes nothing.
#include <gtest/gtest.h>

#include <map>

#include "check.h"
#include "../fs/name_match.h"
#include "../fs/name_rules.h"
#include "../fs/prune.h"
#include "../run/runner_test_support.h"

namespace {

// Lines 1 to 3 of most rows: the folders of the work tree.
const std::string kHead = "[Setup]\r\nSource=<src>\r\nDestination=<dst>\r\n";
// The note on the tree line "**/*" of line 6.
const std::string kTreeNote =
    "6: note: \"**\" enters every visible folder below <src>, and each file goes to its own folder below <dst> - a "
    "script written when \"**\" matched as \"*\" does copied only the files of the Source folder itself: write * "
    "for that";

// The source tree every row checks against.
void MakeTree(ScriptRun& run) {
  // The names here are what the rows count on: two plain files, so that one can be copied to the
  // other's name, and small folders for patterns and trees. A file added to this tree can change
  // what a pattern or an exclude value meets, and so the findings of rows that seem to have
  // nothing to do with it: a visible .txt file, for example, would give the pattern *.txt a match
  // and break the row that expects none.
  run.Source("a.htm", "A");
  run.Source("b.htm", "B");
  // The byte E9 is an e with an acute accent in Windows-1252. Scripts reach this one file by two
  // spellings, E9 in a Windows-1252 script and C3 A9 in a UTF-8 one, and the fixed scripts of the
  // encoding rows are without errors only if both spellings find it.
  run.Source("caf\xE9.htm", "C");
  run.Source("img\\logo.gif", "G");
  // Gives a script a second folder to use as Source: after Source=<src>sub the line c.htm finds
  // this file. It is also what exclude=sub/ leaves out of a tree line, so that value counts as
  // used.
  run.Source("sub\\c.htm", "C");
  // Hidden, so the pattern *.txt passes over it and the check says that only hidden or system
  // files match. Named outright as h.txt it is found, which is how the fixed script of that row
  // gets by without a warning.
  run.Source("h.txt", "H", FILE_ATTRIBUTE_HIDDEN);
}

// Works on its own copy of the text, so the tables keep their marks and can be filled for
// whichever ScriptRun is at hand. Scripts and expected findings both go through here, as the
// findings quote the folders. Both folders end in a backslash, so a name follows a mark directly:
// <src>sub is the folder sub inside the source folder. A text without marks comes back unchanged.
std::string Filled(std::string text, const ScriptRun& run) {
  // The first pair spells out its type, and the second, a bare brace list, takes it from there.
  // The search starts again from the front after each replacement, so a value that held its own
  // mark would keep the loop going for good; a Windows path can hold neither < nor >, so a real
  // folder does not.
  for (auto [mark, value] : {std::pair<std::string, std::string>{"<src>", run.src}, {"<dst>", run.dst}})
    for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
  return text;
}

// The findings as "LINE: LEVEL: WHAT - FIX", joined by "|".
std::string Rows(const std::vector<Finding>& findings) {
  // Keeps the findings in the order the check returns them, so a comparison with the result tests
  // their order as well as their texts. No findings give an empty string.
  std::string rows;
  for (const Finding& f : findings) {
    // The separator can also stand inside a finding: the list of characters that no file name may
    // hold has a "|" in it. The joined string is therefore good for comparing as a whole, not for
    // splitting into findings again.
    if (!rows.empty()) rows += '|';
    rows += std::to_string(f.line) + ": " + f.Text();
  }
  return rows;
}

// One row of the table below. Each row is used twice by the same test: once with the trap, for its
// exact findings, and once with the trap removed.
struct Case {
  // Names the row in the output of a failed test, through SCOPED_TRACE; nothing is compared with
  // it.
  const char* trap;
  std::string script;    // with <src> and <dst> for the work tree's folders
  // Written in UTF-8 whatever the script's encoding: a script that holds the byte E9 is quoted
  // with C3 A9. A byte that is no valid UTF-8 in a script read as UTF-8 is quoted as EF BF BD, the
  // replacement character.
  std::string findings;  // as Rows gives them
  std::string fixed;     // the script with the trap taken out: no error and no warning
};

// Many fixed scripts are near misses, which pin where a rule ends: com10 beside the device com1,
// auxiliary.txt beside Aux.txt, a final ";" in exclude beside an empty pattern between two, and
// Source set again after a line has used the old value. In the row on two lines with one target,
// the fix still writes b.htm twice, by its own line and by *.htm, but from the same file, and that
// is no clash. The table is built from kHead and kTreeNote, so both must stay defined above it:
// globals of one source file are initialized in the order they are written.
const Case kCases[] = {
    // Line ends and encoding.
    {"LF alone: one line", "[Setup]\nSource=<src>\nDestination=<dst>\n[Copy]\na.htm\n",
     "1: error: the lines end in LF alone, so the whole script is one line and does nothing - save the script with "
     "Windows line ends (CR LF)",
     kHead + "[Copy]\r\na.htm\r\n"},
    {"a mix of line ends", kHead + "[Copy]\r\na.htm\nb.htm\r\n",
     "5: warning: this line holds an LF alone, which ends no line: the text after it belongs to this line - end every "
     "line with CR LF (Windows line ends)|"
     "5: error: a.htm\nb.htm does not exist in <src> - correct the name or the Source folder, or add the file",
     kHead + "[Copy]\r\na.htm\r\nb.htm\r\n"},
    {"a Ctrl+Z before the end", kHead + "[Copy]\r\na.htm\r\n\x1a\r\nb.htm\r\n",
     "6: warning: a Ctrl+Z ends the script here: the text after it is never read - remove the Ctrl+Z character "
     "(byte 1A)",
     kHead + "[Copy]\r\na.htm\r\nb.htm\r\n\x1a\r\n"},
    {"the byte-order mark: read as UTF-8", "\xEF\xBB\xBF" + kHead + "[Copy]\r\ncaf\xC3\xA9.htm\r\n",
     "1: note: the script is read as UTF-8, as its byte-order mark says - names may hold any character; to have "
     "it read as Windows-1252, save it as ANSI, without the mark",
     kHead + "[Copy]\r\na.htm\r\n"},
    {"UTF-8 without the mark: read as UTF-8", kHead + "[Copy]\r\nb.htm\r\nm\xC3\xA9.htm\r\n",
     "1: note: the script is read as UTF-8: its bytes are UTF-8 text with characters outside ASCII (first on line "
     "6) - names may hold any character; a script whose bytes are not all UTF-8 is read as Windows-1252|"
     "6: error: m\xC3\xA9.htm does not exist in <src> - correct the name or the Source folder, or add the file",
     kHead + "[Copy]\r\nb.htm\r\ncaf\xC3\xA9.htm\r\n"},
    {"Windows-1252 text: read in the code page, quoted in UTF-8", kHead + "[Copy]\r\nm\xE9.htm\r\n",
     "1: note: the script is read as Windows-1252: its bytes outside ASCII (first on line 5) are not UTF-8 text - "
     "nothing to do if it was saved as ANSI; to write names Windows-1252 lacks, save it as UTF-8|"
     "5: error: m\xC3\xA9.htm does not exist in <src> - correct the name or the Source folder, or add the file",
     kHead + "[Copy]\r\ncaf\xE9.htm\r\n"},
    {"a text line that is not UTF-8 after the mark: written as its bytes",
     "\xEF\xBB\xBF" + kHead + "[TextBegin] t.txt\r\ncaf\xE9\r\n[TextEnd]\r\n",
     "1: note: the script is read as UTF-8, as its byte-order mark says - names may hold any character; to have "
     "it read as Windows-1252, save it as ANSI, without the mark|"
     "5: note: the line's bytes are not UTF-8 text (shown here as \xEF\xBF\xBD), though the script's byte-order "
     "mark says it is UTF-8: the text file receives them as they are - nothing to do if the bytes are meant; else "
     "save the script as UTF-8 again, or retype the line",
     "\xEF\xBB\xBF" + kHead + "[TextBegin] t.txt\r\ncaf\xC3\xA9\r\n[TextEnd]\r\n"},
    {"a line that is not UTF-8 after the mark", "\xEF\xBB\xBF" + kHead + "[Copy]\r\na.htm\r\ncaf\xE9.htm\r\n",
     "1: note: the script is read as UTF-8, as its byte-order mark says - names may hold any character; to have "
     "it read as Windows-1252, save it as ANSI, without the mark|"
     "6: error: the line's bytes are not UTF-8 text (shown here as \xEF\xBF\xBD), though the script's byte-order "
     "mark says it is UTF-8: a name in it names no file - save the script as UTF-8 again, or retype the line",
     "\xEF\xBB\xBF" + kHead + "[Copy]\r\na.htm\r\ncaf\xC3\xA9.htm\r\n"},
    // Headers and sections.
    {"a header in other letters", "[setup]\r\nSource=<src>\r\nDestination=<dst>\r\n[Copy]\r\na.htm\r\n",
     "1: error: \"[setup]\" is not a header (a header stands at the start of its line, spelt exactly, with nothing "
     "after it), so it is an ignored line - write [Setup]|"
     // The run reads the script as written: no Source, so it looks for the file in the current drive's root.
     "5: error: a.htm does not exist in \\ - correct the name or the Source folder, or add the file",
     kHead + "[Copy]\r\na.htm\r\n"},
    {"blanks inside the brackets", kHead + "[ Copy ]\r\na.htm\r\n",
     "4: error: \"[ Copy ]\" is not a header (a header stands at the start of its line, spelt exactly, with nothing "
     "after it), so it is a Setup line - write [Copy]",
     kHead + "[Copy]\r\na.htm\r\n"},
    {"a blank after the header", kHead + "[Copy] \r\na.htm\r\n",
     "4: error: \"[Copy] \" is not a header (a header stands at the start of its line, spelt exactly, with nothing "
     "after it), so it is a Setup line - write [Copy]",
     kHead + "[Copy]\r\na.htm\r\n"},
    {"[TextEnd] with a blank inside a block", kHead + "[TextBegin] n.txt\r\nx\r\n[TextEnd] \r\n",
     "6: error: \"[TextEnd] \" is not a header (a header stands at the start of its line, spelt exactly, with "
     "nothing after it), so it is a line of the text block - write [TextEnd]",
     kHead + "[TextBegin] n.txt\r\nx\r\n[TextEnd]\r\n"},
    {"an unknown header", kHead + "[Files]\r\na.htm\r\n",
     "4: error: \"[Files]\" is not a header the run knows, so it is a Setup line - use one of [Setup], [Copy], "
     "[TextBegin] NAME, [TextEnd] and [REM]",
     kHead + "[Copy]\r\na.htm\r\n"},
    {"a line before the first header", "a.htm\r\n" + kHead + "[Copy]\r\nb.htm\r\n",
     "1: warning: this line stands outside any section and is ignored - put the header meant, such as [Setup] or "
     "[Copy], before this line, or make the lines comments with #",
     "# a.htm\r\n" + kHead + "[Copy]\r\nb.htm\r\n"},
    {"lines after [TextEnd]", kHead + "[TextBegin] n.txt\r\nx\r\n[TextEnd]\r\na.htm\r\n# b\r\nb.htm\r\n",
     "7: warning: 2 lines from here to line 9 stand outside any section and are ignored - lines after [TextEnd] need "
     "a header of their own: put [Copy] (or the header meant) before this line",
     kHead + "[TextBegin] n.txt\r\nx\r\n[TextEnd]\r\n[Copy]\r\na.htm\r\nb.htm\r\n"},
    // Setup.
    {"blanks around =", "[Setup]\r\nSource = <src>\r\nDestination=<dst>\r\n[Copy]\r\na.htm\r\n",
     "2: warning: the name \"Source \" holds blanks, so it is not Source and the line sets nothing the run reads - "
     "write Source=<src>, with no blanks around \"=\"|"
     "5: error: a.htm does not exist in \\ - correct the name or the Source folder, or add the file",
     kHead + "[Copy]\r\na.htm\r\n"},
    {"a blank after a value", "[Setup]\r\nSource=<src> \r\nDestination=<dst>\r\n[Copy]\r\na.htm\r\n",
     "2: warning: the value \"<src> \" has blanks at its start or end, and they belong to it - write Source=<src>|"
     "5: error: a.htm does not exist in <src> \\ - correct the name or the Source folder, or add the file",
     kHead + "[Copy]\r\na.htm\r\n"},
    {"a name two letters off", "[Setup]\r\nSource=<src>\r\nDestinaton=<dst>\r\nExplorr=yes\r\n[Copy]\r\na.htm\r\n",
     "3: warning: no Setup value is named \"Destinaton\", so the line sets nothing the run reads - write "
     "Destination=|"
     "4: warning: no Setup value is named \"Explorr\", so the line sets nothing the run reads - write explorer=",
     kHead + "explorer=yes\r\n[Copy]\r\na.htm\r\n"},
    {"a name given twice", kHead + "Source=<src>\r\nexplorer=yes\r\n[Copy]\r\na.htm\r\n[Setup]\r\nEXPLORER=1\r\n",
     "4: warning: Source is set again, so the value of line 2 is never used - remove one of the two lines|"
     "9: warning: explorer is set again, so the value of line 5 is never used - remove one of the two lines",
     kHead + "[Copy]\r\na.htm\r\n[Setup]\r\nSource=<src>sub\r\nexplorer=1\r\n[Copy]\r\nc.htm\r\n"},
    {"explorer=no opens a file manager", kHead + "explorer=no\r\n[Copy]\r\na.htm\r\n",
     "4: warning: explorer=no still opens a file manager: any value that is not empty does - remove the line (or "
     "leave the value empty) to open none",
     kHead + "explorer=\r\n[Copy]\r\na.htm\r\n"},
    {"update with another value", kHead + "update=on\r\n[Copy]\r\na.htm\r\n",
     "4: warning: update=on is ignored: only yes, 1 or true turn it on - write update=yes, or remove the line",
     kHead + "Update=TRUE\r\n[Copy]\r\na.htm\r\n"},
    {"a relative folder", "[Setup]\r\nSource=<src>\r\nDestination=out/site\r\n[Copy]\r\na.htm\r\n",
     "3: note: \"out/site\" is a relative folder: it is taken from the current folder, so the run depends on where "
     "it is started - give a full path (such as d:\\work\\site) if the script may run from elsewhere",
     kHead + "[Copy]\r\na.htm\r\n"},
    {"no Destination", "[Setup]\r\nSource=<src>\r\n[Copy]\r\na.htm\r\n",
     "1: note: the script names no Destination, so the window's destination folder is used, or c:\\temp\\lumarix\\ "
     "when that is empty (first on line 4) - add Destination=FOLDER under [Setup] if the script has a place of its "
     "own",
     kHead + "[Copy]\r\na.htm\r\n"},
    // Copy lines.
    {"more than two fields", kHead + "[Copy]\r\na.htm x.htm # old\r\n",
     "5: warning: the line has more than two fields: \"# old\" after the target x.htm is ignored - a Copy line is "
     "SOURCE or SOURCE TARGET with one blank between; put comments on lines of their own, and match a name with "
     "blanks by a pattern such as my?file.htm",
     kHead + "[Copy]\r\n# old\r\na.htm x.htm\r\n"},
    {"two blanks between fields", kHead + "[Copy]\r\na.htm  x.htm\r\n",
     "5: warning: two blanks follow a.htm, so the target field is empty: the file is copied to a.htm, and \"x.htm\" "
     "is ignored - separate the source and the target with one blank",
     kHead + "[Copy]\r\na.htm x.htm\r\n"},
    {"a blank before the source", kHead + "[Copy]\r\n a.htm\r\n",
     "5: error: the line begins with a blank, so it names no source file and copies nothing - remove the blanks at "
     "the start of the line",
     kHead + "[Copy]\r\na.htm\r\n"},
    {"a source that does not exist", kHead + "[Copy]\r\nmissing.htm\r\nSource=<src>sub\r\n",
     "5: error: missing.htm does not exist in <src> - correct the name or the Source folder, or add the file|"
     "6: error: Source=<src>sub does not exist in <src> - this looks like a Setup line: put it under [Setup]",
     kHead + "[Copy]\r\na.htm\r\n[Setup]\r\nSource=<src>sub\r\n[Copy]\r\nc.htm\r\n"},
    {"a folder as a source", kHead + "[Copy]\r\nsub\r\n",
     "5: error: sub is a folder in <src>, and a Copy line copies files - copy the folder's files with a pattern: "
     "sub\\*",
     kHead + "[Copy]\r\nsub/*\r\n"},
    {"a pattern that matches nothing", kHead + "[Copy]\r\n*.none\r\n*.txt\r\n",
     "5: warning: no file matches <src>*.none now - correct the pattern or the Source folder, or remove the line|"
     "6: warning: no file matches <src>*.txt now (only hidden or system files, which a pattern passes over) - "
     "correct the pattern or the Source folder, or remove the line",
     kHead + "[Copy]\r\nh.txt\r\n"},
    {"a tree line", kHead + "[Copy]\r\nimg/**\r\n",
     "5: note: \"**\" enters every visible folder below <src>img\\, and each file goes to its own folder below "
     "<dst>img\\ - a script written when \"**\" matched as \"*\" does copied only the files of img\\ itself: "
     "write img\\* for that",
     kHead + "[Copy]\r\nimg/*\r\n"},
    {"a tree with two \"**\"", kHead + "[Copy]\r\nimg/**/**\r\n",
     "5: error: the tree img\\**\\** copies nothing: a line may hold one \"**\" only - write one \"**\" after the "
     "folders the tree starts from, such as assets/**/*.jpg",
     kHead + "[Copy]\r\nimg/**\r\n"},
    {"a tree that matches nothing", kHead + "[Copy]\r\n**/*.none\r\n",
     "5: warning: no file matches <src>**\\*.none now - correct the pattern or the Source folder, or remove the "
     "line|"
     "5: note: \"**\" enters every visible folder below <src>, and each file goes to its own folder below <dst> - a "
     "script written when \"**\" matched as \"*\" does copied only the files of the Source folder itself: write * "
     "for that",
     kHead + "[Copy]\r\n**/*.gif\r\n"},
    {"an exclude pattern that leaves nothing out", kHead + "exclude=*.gif;*.none;sub/\r\n[Copy]\r\n**/*\r\n",
     "4: warning: the exclude pattern \"*.none\" leaves nothing out: no line of the run meets a file or folder it "
     "names now - correct the pattern (a final / matches folders only; a / inside matches a path from the line's "
     "folder), or remove it|" + kTreeNote,
     kHead + "exclude=*.gif;sub/\r\n[Copy]\r\n**/*\r\n"},
    {"an exclude pattern that no line meets", kHead + "exclude=*.gif\r\n[Copy]\r\n*.htm\r\n",
     "4: warning: the exclude pattern \"*.gif\" leaves nothing out: no line of the run meets a file or folder it "
     "names now - correct the pattern (a final / matches folders only; a / inside matches a path from the line's "
     "folder), or remove it",
     kHead + "exclude=*.gif\r\n[Copy]\r\n**/*\r\n"},
    {"an exclude pattern for folders that names a file", kHead + "exclude=a.htm/\r\n[Copy]\r\n*.htm\r\n",
     "4: warning: the exclude pattern \"a.htm/\" leaves nothing out: no line of the run meets a file or folder it "
     "names now - correct the pattern (a final / matches folders only; a / inside matches a path from the line's "
     "folder), or remove it",
     kHead + "exclude=a.htm\r\n[Copy]\r\n*.htm\r\n"},
    {"an empty exclude pattern", kHead + "exclude=*.gif;;sub/\r\n[Copy]\r\n**/*\r\n",
     "4: warning: the value holds an empty pattern between two \";\", which leaves out nothing - remove the extra "
     "\";\"|" + kTreeNote,
     kHead + "exclude=*.gif;sub/;\r\n[Copy]\r\n**/*\r\n"},
    {"an exclude pattern that is a full path", kHead + "exclude=*.gif;C:\\site\\img\r\n[Copy]\r\n**/*\r\n",
     "4: error: the exclude pattern C:\\site\\img is a full path, so the run fails this line - " +
         std::string(kFullPathPatternFix) + "|" + kTreeNote,
     kHead + "exclude=*.gif;sub/\r\n[Copy]\r\n**/*\r\n"},
    {"a prune-limit that is no number", kHead + "prune-limit=half\r\n[Copy]\r\na.htm\r\n",
     "4: error: prune-limit=half is not a number of files, so the run fails this line - " + std::string(kPruneLimitFix),
     kHead + "prune-limit=10\r\n[Copy]\r\na.htm\r\n"},
    {"a single file that exclude names", kHead + "exclude=*.htm\r\n[Copy]\r\na.htm\r\n",
     "4: warning: the exclude pattern \"*.htm\" leaves nothing out: no line of the run meets a file or folder it "
     "names now - correct the pattern (a final / matches folders only; a / inside matches a path from the line's "
     "folder), or remove it|"
     "6: warning: a.htm is copied, though exclude names it: exclude leaves files out of pattern and tree lines only - "
     "remove the line if the file is to stay out",
     kHead + "exclude=*.htm\r\n[Copy]\r\n**/*\r\n"},
    {"a pattern whose files exclude leaves out", kHead + "exclude=*.htm\r\n[Copy]\r\n?.htm\r\n",
     "6: warning: no file matches <src>?.htm now (the files that match are left out by exclude) - correct the "
     "pattern or the Source folder, or remove the line",
     kHead + "exclude=b.htm\r\n[Copy]\r\n?.htm\r\n"},
    {"a pattern's target without a final slash", kHead + "[Copy]\r\nimg/*.gif pics\r\n",
     "5: warning: of a pattern's target only its folder counts: pics is ignored, and the files go to <dst> - write "
     "pics\\ to copy them into the folder pics",
     kHead + "[Copy]\r\nimg/*.gif pics/\r\nimg/*.gif pics/*.gif\r\n"},
    {"a target outside the destination", kHead + "[Copy]\r\na.htm ../a.htm\r\n",
     "5: warning: the target ..\\a.htm reaches outside the destination folder with \"..\" - name a target inside the "
     "destination, or change Destination",
     kHead + "[Copy]\r\na.htm old/a.htm\r\n"},
    {"a folder name that ends in dots", kHead + "[Copy]\r\na.htm dots../a.htm\r\n",
     "5: error: the target dots..\\a.htm " + NameFaultReason(NameFault::kFolderEnd) + " - give the target another name",
     kHead + "[Copy]\r\na.htm dots/a.htm\r\n"},
    {"a device name as a target", kHead + "[Copy]\r\na.htm sub/Aux.txt\r\nb.htm com1\r\n",
     "5: error: the target sub\\Aux.txt names a device, not a file; nothing is written - give the target another "
     "name|"
     "6: error: the target com1 names a device, not a file; nothing is written - give the target another name",
     kHead + "[Copy]\r\na.htm sub/auxiliary.txt\r\nb.htm com10\r\n"},
    {"two lines, one target", kHead + "[Copy]\r\na.htm x.htm\r\nb.htm X.htm\r\nb.htm a.htm\r\n*.htm\r\n",
     "6: warning: <dst>X.htm is written again: line 5 writes it too, and the later file replaces the earlier - "
     "remove one of the lines, or give one of them another target|"
     "8: warning: <dst>a.htm is written again: line 7 writes it too, and the later file replaces the earlier - "
     "remove one of the lines, or give one of them another target",
     kHead + "[Copy]\r\na.htm x.htm\r\nb.htm\r\n*.htm\r\n"},
    // Text blocks.
    {"a block named by a whole path", kHead + "[TextBegin] C:\\Temp\\Abs.TXT\r\nx\r\n[TextEnd]\r\n",
     "4: error: the text file <dst>c:\\temp\\abs.txt holds a colon elsewhere than after a drive letter: the run stops "
     "at [TextEnd] with \"Cannot create file\" - a text block's file always goes into the destination folder: name it "
     "there, such as [TextBegin] temp\\abs.txt",
     kHead + "[TextBegin] temp\\abs.txt\r\nx\r\n[TextEnd]\r\n"},
    {"a block never ended", kHead + "[TextBegin] n.txt\r\nx\r\n",
     "4: error: the text block is never ended by [TextEnd], so its file is never written - add [TextEnd] after its "
     "last line",
     kHead + "[TextBegin] n.txt\r\nx\r\n[TextEnd]\r\n"},
    {"a block cut off by a header, never ended", kHead + "[TextBegin] n.txt\r\nx\r\n[Copy]\r\na.htm\r\n",
     "4: error: the text block is never ended by [TextEnd], so its file is never written - add [TextEnd] before "
     "line 6",
     kHead + "[TextBegin] n.txt\r\nx\r\n[TextEnd]\r\n[Copy]\r\na.htm\r\n"},
    {"a block cut off by a header", kHead + "[TextBegin] n.txt\r\nx\r\n[Copy]\r\na.htm\r\n[TextBegin] m.txt\r\ny\r\n[TextEnd]\r\n",
     "6: warning: the text block of line 4 is not ended before this header: its lines wait for the [TextEnd] of "
     "line 10, and go into that block's file - add [TextEnd] before this line",
     kHead + "[TextBegin] n.txt\r\nx\r\n[TextEnd]\r\n[Copy]\r\na.htm\r\n[TextBegin] m.txt\r\ny\r\n[TextEnd]\r\n"},
    {"[TextBegin] inside a block", kHead + "[TextBegin] n.txt\r\nx\r\n[TextBegin] m.txt\r\ny\r\n[TextEnd]\r\n",
     "6: warning: a text block is already open since line 4: its name is replaced by this one, and the lines of both "
     "go into m.txt - end the block of line 4 with [TextEnd] before this line",
     kHead + "[TextBegin] n.txt\r\nx\r\n[TextEnd]\r\n[TextBegin] m.txt\r\ny\r\n[TextEnd]\r\n"},
    {"lines of a block skipped as comments or blanks",
     kHead + "[TextBegin] s.css\r\n#header{color:red}\r\n// note\r\n\r\n\t\r\np{}\r\n[TextEnd]\r\n",
     "5: warning: this line inside the text block begins with \"#\", so it is skipped as a comment and not written - "
     "copy a file that needs such lines with a Copy line instead|"
     "6: warning: this line inside the text block begins with \"//\" and a blank, so it is skipped as a comment - "
     "write //text, with no blank after the slashes, to keep it, or copy the file with a Copy line|"
     "7: warning: this blank line inside the text block is skipped: a text block writes no empty lines - leave it "
     "out, or copy a file that needs empty lines with a Copy line|"
     "8: warning: this blank line inside the text block is skipped: a text block writes no empty lines - leave it "
     "out, or copy a file that needs empty lines with a Copy line",
     kHead + "[TextBegin] s.css\r\n*#header{color:red}\r\n//note\r\np{}\r\n[TextEnd]\r\n"},
    {"a name made safe", kHead + "[TextBegin] Notes/Read Me.TXT\r\nx\r\n[TextEnd]\r\n",
     "4: note: the file is written as notes\\read_me.txt (a safe lower-case name) - write [TextBegin] "
     "notes\\read_me.txt to name it as it is written",
     kHead + "[TextBegin] notes/read_me.txt\r\nx\r\n[TextEnd]\r\n"},
    {"a block with no lines", kHead + "[TextBegin] n.txt\r\n# x\r\n[TextEnd]\r\n",
     "4: warning: the text block holds no lines that are written, so no file is written - add its lines, or remove "
     "the block|"
     "5: warning: this line inside the text block begins with \"#\", so it is skipped as a comment and not written - "
     "copy a file that needs such lines with a Copy line instead",
     kHead + "[REM]\r\n# x\r\n"},
    {"a block with no name", kHead + "[TextBegin]\r\nx\r\n[TextEnd]\r\n",
     "4: error: the block names no file: the run stops at its [TextEnd] with \"Cannot create file\" - write the "
     "file's name after [TextBegin]",
     kHead + "[TextBegin]n.txt\r\nx\r\n[TextEnd]\r\n"},
    {"a block named like a device", kHead + "[TextBegin] con.txt\r\nx\r\n[TextEnd]\r\n",
     "4: error: the text file <dst>con.txt names a device, not a file: the run stops at [TextEnd] with \"Cannot "
     "create file\" - give the file another name, or correct the Destination folder",
     kHead + "[TextBegin] console.txt\r\nx\r\n[TextEnd]\r\n"},
    {"a block in a folder no file name may hold",
     "[Setup]\r\nSource=<src>\r\nDestination=<dst>out*\r\n[TextBegin] t.txt\r\nx\r\n[TextEnd]\r\n",
     "4: error: the text file <dst>out*\\t.txt holds a character that no file name may hold (< > \" | ? * or a "
     "control character): the run stops at [TextEnd] with \"Cannot create file\" - give the file another name, or "
     "correct the Destination folder",
     "[Setup]\r\nSource=<src>\r\nDestination=<dst>out\r\n[TextBegin] t.txt\r\nx\r\n[TextEnd]\r\n"},
};

// Runs each row through two checks in one work tree, first the trap and then the fix, and compares
// the folders only after both, so a write by either one would show. A new trap needs no code here,
// just a row in kCases.
TEST(Check, EachTrapByLineAndTheFixedScriptChecksClean) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.trap);
    // A new work tree for each row, so no row depends on the script or the files of the one before
    // it.
    ScriptRun run;
    MakeTree(run);
    // Taken before the first check. Tree gives the files with their contents, as in "a.htm=S", so
    // the comparison at the end of the row notices a changed file as well as one added or removed.
    const std::string before = Tree(run.src);
    // Writes the script over the one before it, under the same path, so the second call checks the
    // fixed script alone. The findings are returned by value and outlive the result they are taken
    // from.
    auto check = [&](const std::string& script) {
      WriteFileBytes(run.host.script, Filled(script, run));
      return CheckScript(run.files, {run.host.script, ""}).findings;
    };
    const std::vector<Finding> found = check(c.script);
    // The whole text is compared, so a finding too many, one too few, another order or a changed
    // word fails the row. Whoever rewords a message of the check must reword it in the table too.
    EXPECT_EQ(Rows(found), Filled(c.findings, run));
    // Guards the table itself: a row whose findings were left empty would pass the comparison
    // above if the check found nothing, and would then test no trap at all.
    EXPECT_FALSE(found.empty());
    const std::vector<Finding> fixed = check(c.fixed);
    // The findings are not compared with "", because notes are allowed in a fixed script. They are
    // printed on failure, since the assertion alone would not say which one got in the way.
    EXPECT_FALSE(NeedsAttention(fixed)) << Rows(fixed);
    // MakeTree puts files in the source folder only, so the destination has to be as empty after
    // the two checks as it was before them.
    EXPECT_EQ(Tree(run.dst), "") << "a check writes nothing";
    EXPECT_EQ(Tree(run.src), before);
  }
}

// What a line meets on the disk is the run's to say: each line a run fails is an error of the check on that
// line, with the run's reason in it, and the check writes nothing: a Destination or a folder that is a file, a
// read-only target, a name whose final blank the system drops, a refused name inside a tree.
TEST(Check, EachLineTheRunFailsIsAnErrorWithTheRunsReason) {
  // Hides the Case of the outer table inside this test. There is no fixed script here and no
  // expected text: the wording to look for comes from the run itself, further down.
  struct Case {
    const char* what;
    std::string script;       // with <src> and <dst>
    std::vector<size_t> lines;  // the lines the run fails
  } cases[] = {
      {"a Destination that is a file", "[Setup]\r\nSource=<src>\r\nDestination=<dst>file\r\n[Copy]\r\na.htm\r\n",
       {5}},
      {"a read-only target", kHead + "[Copy]\r\na.htm ro.htm\r\nb.htm\r\n", {5}},
      {"a Destination whose blank the system drops",
       "[Setup]\r\nSource=<src>\r\nDestination=<dst>out \r\n[Copy]\r\na.htm new/a.htm\r\n", {5}},
      {"a target under a file", kHead + "[Copy]\r\na.htm file/a.htm\r\n", {5}},
      {"a tree into a name the run refuses", kHead + "[Copy]\r\nimg/** nul/\r\n", {5}},
      {"a text block into a folder that cannot be made", kHead + "[TextBegin] file/t.txt\r\nx\r\n[TextEnd]\r\n", {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptRun run;
    MakeTree(run);
    // Puts two obstacles into the destination: a file named "file", which the cases use where a
    // folder is needed, and a target that cannot be overwritten.
    auto destination = [&] {
      WriteFileBytes(run.dst + "file", "F");
      WriteFileBytes(run.dst + "ro.htm", "R");
      // Set after the file is written, because Windows refuses to open a read-only file for
      // writing.
      SetFileAttributesA((run.dst + "ro.htm").c_str(), FILE_ATTRIBUTE_READONLY);
    };
    destination();
    // Taken after the two obstacles are in place, so they count as the state the check must leave
    // alone.
    const std::string before = Tree(run.dst);
    WriteFileBytes(run.host.script, Filled(c.script, run));
    // The check has to come before the run. The run really copies, for instance b.htm in the case
    // of the read-only target, and a check made after it would judge another destination and fail
    // the comparison with the snapshot.
    const std::vector<Finding> found = CheckScript(run.files, {run.host.script, ""}).findings;
    EXPECT_EQ(Tree(run.dst), before) << "a check writes nothing";
    // Joins the texts of all errors on a line, since a line may have several and the run's reason
    // may stand in any one of them. Warnings and notes are left out: what a run fails has to be an
    // error of the check.
    std::map<size_t, std::string> errors;
    for (const Finding& finding : found)
      if (finding.level == Finding::Level::kError) errors[finding.line] += finding.what + "|";

    // A real run of the same script, in the same folders the check has just judged. Its report is
    // the measure, and the check's errors are held against it.
    run.Run(Filled(c.script, run));
    // The first failure of each line.
    std::vector<size_t> failed;
    // One line can report several failures, one for each file of a tree, for example. Just the
    // first is taken, by comparing with the last line stored, which is enough as long as the
    // failures of a line stand together in the report.
    for (const Problem& problem : run.outcome.report.Problems()) {
      if (!problem.IsError() || (!failed.empty() && failed.back() == problem.line)) continue;
      failed.push_back(problem.line);
      // The reason need only occur within the check's text, which may say more around it. For a
      // line without an error the map hands back an empty string, so the reason is not found there
      // and the message shows the run's problem beside all the check's findings.
      EXPECT_NE(errors[problem.line].find(problem.reason), std::string::npos)
          << "line " << problem.line << ": " << problem.Text() << "\nthe check: " << Rows(found);
    }
    // Makes sure the run failed where the case says. Without it, a run with no failure would skip
    // the loop above and the case would pass with nothing compared.
    EXPECT_EQ(failed, c.lines) << run.Problems();
  }
}

// What "**" does is said once, on the first tree line, however many the script has.
TEST(Check, TheTreeNoteOncePerScript) {
  ScriptRun run;
  MakeTree(run);
  // The second and third trees have targets of their own, so the files of the three lines do not
  // land on one another and the note is the only finding to compare.
  WriteFileBytes(run.host.script, Filled(kHead + "[Copy]\r\nimg/**\r\nsub/** other/\r\n**/*.gif pics/\r\n", run));
  EXPECT_EQ(Rows(CheckScript(run.files, {run.host.script, ""}).findings),
            Filled("5: note: \"**\" enters every visible folder below <src>img\\, and each file goes to its own folder "
                   "below <dst>img\\; so it does on the 2 other tree lines of the script - a script written when "
                   "\"**\" matched as \"*\" does copied only the files of img\\ itself: write img\\* for that",
                   run));
}

// The system matches a pattern against a file's short name too: "*.htm" takes page.html (PAGE~XYZ.HTM). The
// run copies it, as the system matches; the check says so, with the two ways to write what is meant.
TEST(Check, APatternThatMatchesAFileOnlyByItsShortName) {
  // A tree of its own with just two files: index.htm, which fits *.htm by its full name, and
  // page.html, which fits it by its short name alone. The first row relies on the volume making
  // such short names; on one where they are turned off, *.htm does not match page.html.
  ScriptRun run;
  run.Source("index.htm", "I");
  run.Source("page.html", "P");
  // The first row is the trap. The second and third are the two ways out that its finding offers,
  // and they must be silent; the last names one file without a pattern, so short names do not come
  // into it.
  struct Row {
    const char* line;
    std::string findings;
  } rows[] = {
      {"*.htm",
       "5: warning: *.htm also matches page.html, through its short name (the system matches a pattern against both "
       "names) - write *.htm* to copy both on purpose, or *.html to copy only those"},
      {"*.htm*", ""},
      {"*.html", ""},
      {"index.htm", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    WriteFileBytes(run.host.script, Filled(kHead + "[Copy]\r\n" + row.line + "\r\n", run));
    // The expected texts hold no marks for the folders, so they are compared as they stand,
    // without Filled.
    EXPECT_EQ(Rows(CheckScript(run.files, {run.host.script, ""}).findings), row.findings);
  }
}

// A Destination or a text block's name of 100 MiB makes paths longer than any the system takes: the run
// fails the Copy lines and stops at the text block, and the check finds each of those lines, for the same
// reason.
TEST(Check, PathsLongerThanTheSystemTakesAreFoundWhereTheRunMeetsThem) {
  // 100 times 2^20, or 104,857,600 characters, against the system's limit of 32,767. It is built
  // once, and both cases put it into their scripts.
  const std::string huge(100u << 20, 'n');
  struct Case {
    const char* what;
    std::string script;
    std::vector<size_t> failed;  // the lines the run reports as failures
    std::vector<size_t> errors;  // the lines the check finds an error on
  } cases[] = {
      {"a Destination of 100 MiB",
       "[Setup]\r\nSource=<src>\r\nDestination=<dst>" + huge + "\r\n[Copy]\r\na.htm\r\n*.htm\r\n[TextBegin] t.txt\r\n"
       "x\r\n[TextEnd]\r\n",
       {5, 6, 6, 6, 7}, {5, 6, 7}},
      {"a text block's name of 100 MiB", kHead + "[Copy]\r\na.htm\r\n[TextBegin] " + huge + "\r\nx\r\n[TextEnd]\r\n",
       {}, {6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptRun run;
    run.Source("a.htm", "A");
    run.Source("b.htm", "B");
    run.Run(Filled(c.script, run));
    // Both cases end at the text block with this message. Just its first 19 characters are
    // compared, the fixed words and the blank after them, as a path of this length follows.
    EXPECT_EQ(run.error.substr(0, 19), "Cannot create file ");
    // Asked of the same file layer that the run uses, not written out here, because the wording is
    // the system's and may differ with its language.
    const std::string too_long = run.files.ErrorText(fs_error::kNameTooLong);
    std::vector<size_t> failed;
    for (const Problem& problem : run.outcome.report.Problems()) {
      // Compared for equality, so another reason on any of these lines, such as a file that was
      // not found, fails the test even if the line number is right.
      EXPECT_EQ(problem.reason, too_long);
      failed.push_back(problem.line);
    }
    EXPECT_EQ(failed, c.failed);
    // Where the Copy lines fail, the destination stays empty. In the other case a.htm has been
    // copied before the run stops at the block, and it is the only file there.
    EXPECT_EQ(Tree(run.dst), c.failed.empty() ? "a.htm=A" : "") << "nothing written under a name cut short";

    // A second work tree with the same files, as the run above has already written into the first.
    // The check starts from folders in the state the run found them in.
    ScriptRun checked;
    checked.Source("a.htm", "A");
    checked.Source("b.htm", "B");
    WriteFileBytes(checked.host.script, Filled(c.script, checked));
    std::vector<size_t> errors;
    for (const Finding& finding : CheckScript(checked.files, {checked.host.script, ""}).findings) {
      if (finding.level != Finding::Level::kError) continue;
      // The check states the limit itself, in its own words, so this phrase can be looked for
      // whatever the system's language.
      EXPECT_NE(finding.what.find("longer than the system's 32,767 characters"), std::string::npos) << finding.what;
      // A name in a finding is cut to 240 bytes, so 1024 leaves room for the folder, the cut name
      // and the sentence around them, while a path quoted whole would be about a hundred thousand
      // times as long.
      EXPECT_LT(finding.what.size(), 1024u) << "a path too long is quoted by its ends";
      errors.push_back(finding.line);
    }
    EXPECT_EQ(errors, c.errors);
  }
}

// The check tells the reading a run gives the script.
TEST(Check, TellsTheReadingARunGives) {
  // Pure ASCII counts as the code page, since both readings give the same text. In the second
  // script the byte E9 would open a sequence of three bytes in UTF-8, but a dot follows it, so the
  // bytes are not UTF-8 and the code page is used. C3 A9 is a complete sequence and turns the
  // script into UTF-8. The mark decides alone, even with nothing but ASCII after it.
  struct Case { const char* what; std::string script; ScriptEncoding want; } cases[] = {
      {"ASCII", kHead, ScriptEncoding::kCodePage},
      {"Windows-1252", kHead + "[Copy]\r\ncaf\xE9.htm\r\n", ScriptEncoding::kCodePage},
      {"UTF-8", kHead + "[Copy]\r\ncaf\xC3\xA9.htm\r\n", ScriptEncoding::kUtf8},
      {"the mark", "\xEF\xBB\xBF" + kHead, ScriptEncoding::kUtf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptRun run;
    WriteFileBytes(run.host.script, Filled(c.script, run));
    // Only the encoding is compared. The tree of these scripts was never filled, so findings about
    // missing files are of no interest here.
    EXPECT_EQ(CheckScript(run.files, {run.host.script, ""}).encoding, c.want);
  }
}

// prune: the check notes what it would take away now (the files no line makes, and the folders they leave
// empty), refuses what a run refuses, and warns of a value that turns nothing on.
TEST(Check, WhatPruneWouldTakeAway) {
  // All the checks below share this one work tree. That works because a check changes nothing:
  // each call replaces just the script, and the last assertion of the test confirms that the
  // destination is still as it was set up.
  ScriptRun run;
  MakeTree(run);
  for (const char* stale : {"stale.htm", "old\\x.htm", "a.htm", "logo.gif"}) {
    // Has to come before the write: old\x.htm can be written only once its folder exists.
    ScriptRun::MakeFolders(run.dst + stale);
    WriteFileBytes(run.dst + stale, "S");
  }
  // Returns the joined text directly. The expected texts below are built with run.src and run.dst
  // and need no filling; the script still uses the marks.
  auto check = [&](const std::string& script) {
    WriteFileBytes(run.host.script, Filled(script, run));
    return Rows(CheckScript(run.files, {run.host.script, ""}).findings);
  };
  const std::string found = check(kHead + "prune=yes\r\n[Copy]\r\n*.htm\r\nimg/* ./\r\n");
  const std::string note = "4: note: prune would take away 3 files and folders now: ";
  // Stops the test on failure, since looking for paths in another text would only add misleading
  // messages. Comparing just the start leaves the order of the listed paths open.
  ASSERT_EQ(found.substr(0, note.size()), note) << found;
  for (const std::string& path : {run.dst + "stale.htm", run.dst + "old\\x.htm", run.dst + "old\\"})
    EXPECT_NE(found.find(path), std::string::npos) << path;
  EXPECT_EQ(found.find(run.dst + "a.htm"), std::string::npos);
  EXPECT_EQ(found.find(run.dst + "logo.gif"), std::string::npos);
  // Every file made by a line, a text block's too: nothing to take away.
  EXPECT_EQ(check(kHead + "prune=yes\r\n[Copy]\r\n*.htm\r\nimg/* ./\r\n[TextBegin]old/x.htm\r\nx\r\n[TextEnd]\r\n"
                          "[TextBegin]stale.htm\r\nx\r\n[TextEnd]\r\n"),
            "4: note: prune would take nothing away now - a run with no failure takes them into the Recycle Bin; "
            "lumarixc -n lists each one");
  // img\.. leads back to the source folder, so pruning there would hit the sources themselves. The
  // refusal has to see through the detour, though it quotes the path as the script writes it.
  const std::string refused = check("[Setup]\r\nSource=<src>\r\nDestination=<src>img\\..\r\nprune=yes\r\n"
                                    "[Copy]\r\na.htm b.htm\r\n");
  EXPECT_NE(refused.find("4: error: prune refuses the Destination " + run.src + "img\\..\\: it holds the Source folder"),
            std::string::npos) << refused;
  // With prune, an exclude pattern also keeps what it names in the Destination: one that leaves nothing out
  // of the lines is not said.
  EXPECT_EQ(check(kHead + "prune=yes\r\nexclude=old/;*.none\r\n[Copy]\r\n*.htm\r\nimg/* ./\r\n"),
            "4: note: prune would take away 1 file or folder now: " + run.dst + "stale.htm - a run with no failure "
            "takes them into the Recycle Bin; lumarixc -n lists each one");
  // The leftovers are still in the destination, but with prune off they are nobody's concern: the
  // warning on the value is the only finding.
  EXPECT_EQ(check(kHead + "prune=maybe\r\n[Copy]\r\na.htm\r\n"),
            "4: warning: prune=maybe takes nothing away: only yes, 1, true or delete turn it on - write prune=yes, or "
            "remove the line");
  // A blank after the value belongs to it, and a run then prunes nothing: the check foresees no removal.
  EXPECT_EQ(check(kHead + "prune=true \r\n[Copy]\r\n*.htm\r\nimg/* ./\r\n"),
            "4: warning: the value \"true \" has blanks at its start or end, and they belong to it - write prune=true|"
            "4: warning: prune=\"true \" takes nothing away: only yes, 1, true or delete turn it on, with no blank "
            "before or after - write prune=yes, or remove the line");
  // An exclude value set after the lines keeps what it names from the prune, as in a run.
  EXPECT_EQ(check(kHead + "prune=yes\r\n[Copy]\r\n*.htm\r\nimg/* ./\r\n[Setup]\r\nexclude=old/\r\n"),
            "4: note: prune would take away 1 file or folder now: " + run.dst + "stale.htm - a run with no failure "
            "takes them into the Recycle Bin; lumarixc -n lists each one");
  // A line that matched nothing, and a prune past its limit, keep the Destination whole: the line of prune
  // fails, for the reason the run gives.
  const std::string kept_whole = "4: error: prune removes nothing from " + run.dst + ": ";
  EXPECT_EQ(check("[Setup]\r\nSource=<src>typo\r\nDestination=<dst>\r\nprune=yes\r\n[Copy]\r\n*.htm\r\n"),
            kept_whole + "line 6 matched nothing: the Source folder " + run.src + "typo\\ does not exist, so the run "
            "fails this line - correct the Source folder or the line, or remove the line|"
            "6: warning: no file matches " + run.src + "typo\\*.htm now - correct the pattern or the Source folder, or "
            "remove the line");
  // Cuts both texts 50 characters after the common start. The fixed words, up to "no file matches
  // ", take 40 of them, so the first ten of the path are compared too; the rest of the error and
  // the other findings, such as the note on the tree line, stay out of it.
  EXPECT_EQ(check(kHead + "prune=yes\r\n[Copy]\r\na.htm\r\n**/*.none\r\n").substr(0, kept_whole.size() + 50),
            (kept_whole + "line 7 matched nothing: no file matches " + run.src + "**\\*.none, so the run fails this line")
                .substr(0, kept_whole.size() + 50));
  // Four files there now, one more made by the run: three of five go, more than half.
  const std::string limit = kept_whole + "it would remove 3 of the 5 files it holds, ";
  // The five files are the four set up above and b.htm, which the script would add. a.htm and
  // b.htm are made by lines, so stale.htm, old\x.htm and logo.gif would go. With no limit set,
  // half is the bound: 3 of 5 is more than half, and nothing is removed.
  EXPECT_EQ(check(kHead + "prune=yes\r\n[Copy]\r\na.htm\r\nb.htm\r\n"),
            limit + "more than half of them; set prune-limit=3 or prune-limit=all if they are to go, so the run fails "
                    "this line - lumarixc -n lists each file it would remove: look at them first");
  // A number in prune-limit takes the place of the rule of half, and the reason quotes it: 3 files
  // against a limit of 2.
  EXPECT_EQ(check(kHead + "prune=yes\r\nprune-limit=2\r\n[Copy]\r\na.htm\r\nb.htm\r\n"),
            limit + "more than prune-limit=2 lets it; set prune-limit=3 or prune-limit=all if they are to go, so the "
                    "run fails this line - lumarixc -n lists each file it would remove: look at them first");
  // The limit counts files, the note counts files and folders. Three files are within
  // prune-limit=3, although they are more than half, and the folder old\, left empty, makes it 4
  // in the note.
  const std::string allowed = "4: note: prune would take away 4 files and folders now: ";
  EXPECT_EQ(check(kHead + "prune=yes\r\nprune-limit=3\r\n[Copy]\r\na.htm\r\nb.htm\r\n").substr(0, allowed.size()),
            allowed);
  EXPECT_EQ(Tree(run.dst), "a.htm=S|logo.gif=S|old\\x.htm=S|stale.htm=S") << "a check writes nothing";
}

// A script that cannot be opened is no finding: there is no line to put it on, so the check
// throws, and the caller gets the same message as from a run.
TEST(Check, AScriptThatCannotBeReadStopsTheCheckAsARun) {
  ScriptRun run;
  EXPECT_THROW(
      {
        try {
          // The path names a file that was never written, in the folder of this ScriptRun.
          CheckScript(run.files, {run.dir / "missing.lumarix", ""});
        } catch (const Error& e) {
          // The message a run stops with, then the script's path (and the system's text, where it says more).
          EXPECT_EQ(std::string(e.what()).rfind("File not found: " + run.dir / "missing.lumarix", 0), 0u) << e.what();
          // Passes the same exception on to EXPECT_THROW. Without it the macro would see nothing
          // thrown and fail, even with the right message. An exception of another type goes past
          // the catch and fails the macro as well.
          throw;
        }
      },
      Error);
}

// A name longer than any path names nothing, and no finding holds it whole: each shows its start and end
// with "..." between, 240 bytes in all. A Setup name that long sets nothing and is passed over.
TEST(Check, NamesLongerThanAnyPathAreShownShortened) {
  // Far above the 32,767 characters a path may have, so a name of this length is too long whatever
  // folder stands before it.
  const size_t kLong = 200000;
  // Here only to ask for the system's text, which the table below needs before any case has a
  // ScriptRun of its own.
  ScriptRun texts;
  const std::string kTooLongText = texts.files.ErrorText(fs_error::kNameTooLong);
  // 119 characters, three dots and 118 characters make the 240 bytes. In the expected texts the
  // folder stands in front of the cut name, whole and not counted.
  auto cut = [](char c) { return std::string(119, c) + "..." + std::string(118, c); };
  // The expected texts are complete, so they also pin what is not said. The block's name gives two
  // findings on one line, the note on the lower-case name before the error on its length; the N of
  // the script shows as n in both. The overlong Setup name gives none at all.
  struct Case {
    const char* what;
    std::string script;
    std::string findings;
  } cases[] = {
      {"a Copy line's source", kHead + "[Copy]\r\n" + std::string(kLong, 'x') + "\r\n",
       "5: error: the path <src>" + cut('x') + " is longer than the system's 32,767 characters: " + kTooLongText +
           " - shorten the Source or Destination folder, or the names on the line"},
      {"the fields after the target", kHead + "[Copy]\r\na.htm b.htm " + std::string(kLong, 'c') + "\r\n",
       "5: warning: the line has more than two fields: \"" + cut('c') + "\" after the target b.htm is ignored - a "
       "Copy line is SOURCE or SOURCE TARGET with one blank between; put comments on lines of their own, and match "
       "a name with blanks by a pattern such as my?file.htm"},
      {"a text block's name", kHead + "[TextBegin]" + std::string(kLong, 'N') + "\r\nx\r\n[TextEnd]\r\n",
       "4: note: the file is written as " + cut('n') + " (a safe lower-case name) - write [TextBegin] " + cut('n') +
           " to name it as it is written|"
           "4: error: the text file <dst>" + cut('n') + " is longer than the system's 32,767 characters: the run "
           "stops at [TextEnd] with \"Cannot create file\" - shorten the Destination folder or the file's name"},
      {"a Setup name", kHead + std::string(kLong, 's') + "=x\r\n[Copy]\r\na.htm\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptRun run;
    MakeTree(run);
    WriteFileBytes(run.host.script, Filled(c.script, run));
    EXPECT_EQ(Rows(CheckScript(run.files, {run.host.script, ""}).findings), Filled(c.findings, run));
  }
}

// Findings built by hand, without a script or a work tree, as counting and judging them needs
// nothing else.
TEST(Check, CountLine) {
  std::vector<Finding> findings = {{1, Finding::Level::kError, "a", "b"}, {2, Finding::Level::kNote, "c", "d"},
                                   {3, Finding::Level::kNote, "e", "f"}};
  // One is written in the singular, none and several in the plural, and a level without findings
  // is still listed.
  EXPECT_EQ(FindingCount(findings), "1 error, 0 warnings, 2 notes");
  EXPECT_EQ(FindingCount({}), "0 errors, 0 warnings, 0 notes");
  EXPECT_TRUE(NeedsAttention(findings));
  // Takes out the only error. The two notes that remain must not count as something to attend to,
  // which is what lets the fixed scripts of the first test keep their notes.
  findings.erase(findings.begin());
  EXPECT_FALSE(NeedsAttention(findings));
}

}  // namespace
