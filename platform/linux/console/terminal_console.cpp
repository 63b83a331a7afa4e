#include "platform/linux/console/terminal_console.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "platform/console/cell_glyph.h"
#include "platform/linux/console/terminal_keys.h"
#include "platform/linux/signals.h"

namespace visor {

namespace {

constexpr short greyPair = 1;
constexpr short yellowPair = 2;

std::string terminfoString(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// Only printable ASCII reaches the terminal as it is; the tool writes
// nothing else, and a stray control byte must not move the cursor or end
// an escape sequence.
char printable(char character) {
  auto byte = static_cast<unsigned char>(character);
  return byte >= 0x20 && byte < 0x7F ? character : '?';
}

chtype glyphCharacter(Glyph glyph, char character) {
  switch (glyph) {
    case Glyph::Horizontal: return ACS_HLINE;
    case Glyph::Vertical: return ACS_VLINE;
    case Glyph::UpperLeft: return ACS_ULCORNER;
    case Glyph::UpperRight: return ACS_URCORNER;
    case Glyph::LowerLeft: return ACS_LLCORNER;
    case Glyph::LowerRight: return ACS_LRCORNER;
    case Glyph::Character: break;
  }
  return static_cast<unsigned char>(printable(character));
}

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::open(const FormScreen& form) {
  const char* term = std::getenv("TERM");
  const bool named = term != nullptr && *term != '\0';
  if (!isatty(1) || (named && std::strcmp(term, "dumb") == 0)) return nullptr;
  termios startModes{};
  if (tcgetattr(1, &startModes) != 0) return nullptr;

  std::setlocale(LC_CTYPE, "");  // line-drawing characters in a UTF-8 terminal
  // newterm, unlike initscr, reports a terminal it cannot drive instead of
  // ending the process.
  ::screen* curses = named ? newterm(nullptr, stdout, stdin) : nullptr;
  if (curses == nullptr) {
    // A real terminal whose type is not known here (none is named, or one
    // without an entry, as after a login from a newer terminal) can still
    // be driven as a basic ANSI terminal, as nearly every one is. That
    // entry's line drawing is the PC's own character set; in a UTF-8 locale
    // the lines are drawn as Unicode instead.
    setenv("NCURSES_NO_UTF8_ACS", "1", 0);
    curses = newterm("ansi", stdout, stdin);
  }
  if (curses == nullptr) return nullptr;
  std::unique_ptr<TerminalConsole> console(new TerminalConsole(form, isatty(0) ? nullptr : standardInputReader()));
  console->curses_ = curses;
  console->active_ = true;
  // Also out of keypad mode, which keypad() below turns on: a shell left in
  // it gets other codes for the arrow keys.
  console->resetBytes_ =
      terminfoString("sgr0") + terminfoString("cnorm") + terminfoString("rmkx") + terminfoString("rmcup");
  armCrashRestore(1, startModes, console->resetBytes_);

  cbreak();  // Ctrl-C and Ctrl-Z stay signals
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  // After keypad(), which loads the terminal's own key sequences: these
  // replace any binding of the same sequence.
  std::span<const KeypadSequence> sequences = keypadSequences();
  for (std::size_t i = 0; i < sequences.size(); ++i)
    define_key(sequences[i].sequence, keypadKeyBase + static_cast<int>(i));
  set_escdelay(25);
  if (has_colors()) {
    // Grey and dark yellow on black, as a Windows console shows the form,
    // whatever the terminal's own colours are.
    start_color();
    init_pair(greyPair, COLOR_WHITE, COLOR_BLACK);
    init_pair(yellowPair, COLOR_YELLOW, COLOR_BLACK);
    bkgd(COLOR_PAIR(greyPair));
  }
  console->present();
  return console;
}

TerminalConsole::~TerminalConsole() { restore(); }

// A terminal with a status line shows the title there, as the Windows
// console shows it in its title bar; as there, it stays after the run.
void TerminalConsole::setTitle(std::string_view title) {
  if (!active_ || handedBack_ || tigetflag(const_cast<char*>("hs")) <= 0) return;
  std::string start = terminfoString("tsl");
  std::string end = terminfoString("fsl");
  if (start.empty() || end.empty()) return;
  // terminfo answers NULL for a capability it cannot expand.
  const char* expanded = tiparm(start.c_str(), 0);
  if (expanded == nullptr) return;
  std::string bytes = expanded;
  for (char character : title) bytes += printable(character);
  putp((bytes + end).c_str());
  std::fflush(stdout);
}

bool TerminalConsole::tooSmall() const { return COLS < form_.size.columns || LINES < form_.size.rows; }

void TerminalConsole::showCursor(bool visible) {
  if (active_ && !handedBack_) curs_set(visible ? 1 : 0);
}

void TerminalConsole::presentSizeMessage() {
  erase();
  const ConsoleSize actual{static_cast<std::int16_t>(COLS), static_cast<std::int16_t>(LINES)};
  const std::string message = form_.tooSmall != nullptr ? form_.tooSmall(form_.size, actual) : std::string();
  int row = 0;
  for (std::size_t start = 0; start < message.size() && row < LINES; ++row) {
    std::size_t width = static_cast<std::size_t>(COLS > 1 ? COLS - 1 : 1);
    std::size_t end = std::min(message.size(), start + width);
    if (end < message.size()) {
      std::size_t space = message.rfind(' ', end);
      if (space != std::string::npos && space > start) end = space;
    }
    mvaddnstr(row, 0, message.c_str() + start, static_cast<int>(end - start));
    start = end;
    while (start < message.size() && message[start] == ' ') ++start;
  }
  refresh();
  showedSizeMessage_ = true;
}

void TerminalConsole::presentRows(ScreenBuffer& screen) {
  if (!active_ || handedBack_) return;
  if (tooSmall()) {
    presentSizeMessage();
    return;
  }
  if (showedSizeMessage_) {
    showedSizeMessage_ = false;
    erase();
    markAllDirty(screen);
  }
  if (!screen.dirty) return;
  int columns = std::min(COLS, ScreenBuffer::width);
  int rows = std::min(LINES, ScreenBuffer::height);
  for (int row = 0; row < rows; ++row) {
    if (!rowNeedsRedraw(screen, row)) continue;
    for (int column = 0; column < columns; ++column) {
      const Cell& cell = screen.at(column, row);
      chtype shown = glyphCharacter(glyphForCell(screen, column, row), cell.character);
      if ((cell.attribute & attribute::colourMask) == attribute::darkYellow && has_colors())
        shown |= COLOR_PAIR(yellowPair);
      mvaddch(row, column, shown);
    }
  }
  std::fill_n(screen.dirtyRows.begin(), rows, false);
  screen.dirty = false;
  refresh();
}

void TerminalConsole::handleSignals() {
  if (!active_) return;
  SuspendRequest suspend;
  if (takeSuspendRequest(suspend)) {
    handBack();
    suspendProcess(suspend);
  }
  if (handedBack_) {
    retakeWhenOurs();
    return;  // a resize is seen when the terminal comes back
  }
  if (takeResizeNotice()) redrawAll();
}

// Under a wrapper (sh -c, make) the shell may take the terminal back
// before this process acts on Ctrl-Z: the wrapper stopped at once. Its
// settings are then the shell's, and changing them from the background
// would stop this process by SIGTTOU; the screen is still given back.
void TerminalConsole::handBack() {
  if (handedBack_) return;
  handedBack_ = true;
  if (inForeground(1))
    endwin();
  else
    writeEvenInBackground(1, resetBytes_);
}

// Continued in the background (bg), the run goes on without the
// terminal until it is in the foreground again. A continue is the usual
// sign; the clock covers a shell that hands the terminal over without one.
void TerminalConsole::retakeWhenOurs() {
  const auto now = std::chrono::steady_clock::now();
  if (!takeContinueNotice() && now - lastOwnerCheck_ < std::chrono::milliseconds(100)) return;
  lastOwnerCheck_ = now;
  if (!inForeground(1)) return;
  handedBack_ = false;
  // Given back without endwin (see handBack): curses still thinks it owns
  // the terminal, and would not set it up again.
  if (!isendwin()) endwin();
  takeResizeNotice();
  redrawAll();
  curs_set(screen().cursorVisible ? 1 : 0);
}

void TerminalConsole::redrawAll() {
  winsize size{};
  if (ioctl(1, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) resizeterm(size.ws_row, size.ws_col);
  clearok(curscr, TRUE);
  erase();
  markAllDirty(screen());
  present();
}

int TerminalConsole::stopRequest() {
  handleSignals();
  int signal = pendingStopSignal();
  return signal == 0 ? 0 : 128 + signal;
}

// Keys from a pipe wait while the form cannot be seen.
bool TerminalConsole::formVisible() {
  handleSignals();
  return !handedBack_ && !tooSmall();
}

void TerminalConsole::pollKey(KeySource& keys, int timeoutMs) {
  handleSignals();
  // Keys typed while the terminal is the shell's are not for the form.
  if (handedBack_) {
    napms(timeoutMs);
    return;
  }
  timeout(timeoutMs);
  int key = getch();
  if (key == ERR) {
    // A terminal that hung up fails every read at once; with SIGHUP ignored
    // nothing else ends the wait.
    pollfd input{0, 0, 0};
    if (::poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) keys.endInput();
    return;
  }
  // Keys typed at the size message would land in a form nobody can see.
  if (key == KEY_RESIZE || tooSmall()) return;
  keys.pushKey(virtualKeyFromCurses(key));
}

void TerminalConsole::flushKeys() {
  if (active_ && !handedBack_) flushinp();
}

void TerminalConsole::showLine(std::string_view text, LineUse use) {
  if (use == LineUse::Kept) keptLines_.emplace_back(text);
}

void TerminalConsole::restore() {
  if (!active_) return;
  active_ = false;
  // Stopped and then ended in the background, the process finds the
  // terminal the shell's; the screen was given back already.
  if (inForeground(1)) {
    if (!isendwin()) endwin();
  } else if (!handedBack_) {
    writeEvenInBackground(1, resetBytes_);
  }
  disarmCrashRestore();
  delscreen(curses_);
  curses_ = nullptr;
  for (const std::string& line : keptLines_) std::printf("%s\n", line.c_str());
  keptLines_.clear();
  std::fflush(stdout);
}

}  // namespace visor
