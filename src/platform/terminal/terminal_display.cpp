/*
 * Runs the text display on a curses terminal. Opening saves the terminal's settings, starts curses
 * and registers the signal actions; closing undoes this. Rows of cells are turned into curses
 * characters with colour pairs and reach the screen at the next present. Input is read in batches
 * without waiting, and blocking is done in poll on the keyboard and on a pipe that the break
 * signal writes to. The signal actions share one file-level state, which is why a second display
 * is refused while one is open.
 */
#include "platform/terminal/terminal_display.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "platform/dos/ending_signals.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/ui/keys.h"

namespace ui {
namespace {

// What the signal actions need, set up before they are registered. Only one
// terminal display exists at a time.
struct TerminalState {
  SCREEN* screen = nullptr;
  termios saved{};
  bool have_saved = false;
  char reset[512] = {};
  std::size_t reset_length = 0;
  // Read end first, then write end; -1 when there is no pipe.
  int wake[2] = {-1, -1};
};
TerminalState state;
volatile std::sig_atomic_t break_requested = 0;

// A byte in the pipe stays there until it is read, so a signal that arrives just before poll still
// makes that poll return at once.
void wake_up() {
  if (state.wake[1] >= 0) {
    char byte = 1;
    [[maybe_unused]] auto written = ::write(state.wake[1], &byte, 1);
  }
}

// Ctrl-C from outside (kill -INT) is the break key, as it is from the keyboard.
void on_break() noexcept {
  break_requested = 1;
  wake_up();
}

// Only async-signal-safe calls: the reset strings were prepared beforehand.
void restore_terminal() noexcept {
  [[maybe_unused]] auto written = ::write(STDOUT_FILENO, state.reset, state.reset_length);
  // Skipped when the settings could not be read at opening, as the saved structure would hold
  // nothing to go back to.
  if (state.have_saved) ::tcsetattr(STDIN_FILENO, TCSANOW, &state.saved);
}

void append_reset(const char* capability) {
  char* value = tigetstr(const_cast<char*>(capability));
  // tigetstr gives null for a capability the terminal lacks and -1 for a name that is not a string
  // capability; neither can be copied.
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  std::size_t length = std::strlen(value);
  // A string that does not fit is left out whole, since half an escape sequence would garble the
  // terminal.
  if (state.reset_length + length >= sizeof state.reset) return;
  std::memcpy(state.reset + state.reset_length, value, length);
  state.reset_length += length;
}

void prepare_reset() {
  state.reset_length = 0;
  // Attributes, cursor and keypad mode are reset before rmcup leaves the alternate screen.
  for (const char* capability : {"sgr0", "cnorm", "rmkx", "rmcup"}) append_reset(capability);
  static const char mouse_off[] = "\033[?1000l\033[?1002l\033[?1006l";
  if (state.reset_length + sizeof mouse_off < sizeof state.reset) {
    std::memcpy(state.reset + state.reset_length, mouse_off, sizeof mouse_off - 1);
    // The closing zero is not copied: the buffer is written by its length, not as a C string.
    state.reset_length += sizeof mouse_off - 1;
  }
}

// The WACS characters let curses choose the terminal's own line drawing. Null means the glyph is
// sent as an ordinary character.
const cchar_t* line_glyph(char32_t glyph) {
  switch (glyph) {
    case glyph_horizontal: return WACS_HLINE;
    case glyph_vertical: return WACS_VLINE;
    case glyph_top_left: return WACS_ULCORNER;
    case glyph_top_right: return WACS_URCORNER;
    case glyph_bottom_left: return WACS_LLCORNER;
    case glyph_bottom_right: return WACS_LRCORNER;
    case glyph_tee_left: return WACS_LTEE;
    case glyph_tee_right: return WACS_RTEE;
    case glyph_arrow_up: return WACS_UARROW;
    case glyph_arrow_down: return WACS_DARROW;
    case glyph_thumb: return WACS_BLOCK;
    case glyph_track: return WACS_CKBOARD;
    case glyph_radio_on: return WACS_BULLET;
    default: return nullptr;
  }
}

// The palette and curses number the colours differently: blue is 1 here but COLOR_BLUE is 4. Bit 8
// marks the bright half, so 9 becomes 4 + 8 = 12.
short curses_colour(Ega colour) {
  static constexpr short base[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  auto index = static_cast<int>(colour);
  return static_cast<short>(base[index & 7] + ((index & 8) != 0 ? 8 : 0));
}

bool is_light(Ega colour) {
  return colour == Ega::light_grey || colour == Ega::white || colour == Ega::yellow ||
         colour == Ega::light_cyan || colour == Ega::light_green;
}

}  // namespace

void TerminalInput::read_ready() {
  std::vector<RawInput> raw;
  wint_t c = 0;
  for (;;) {
    // The window is set to nodelay, so ERR also means that no input is left, and the loop ends
    // without waiting.
    int kind = wget_wch(stdscr, &c);
    if (kind == ERR) break;
    if (kind == KEY_CODE_YES && c == KEY_MOUSE) {
      MEVENT mouse{};
      if (getmouse(&mouse) == OK)
        raw.push_back({RawInput::Kind::mouse, 0, mouse.x, mouse.y, static_cast<uint64_t>(mouse.bstate)});
    } else {
      raw.push_back({kind == KEY_CODE_YES ? RawInput::Kind::function_key : RawInput::Kind::character,
                     static_cast<int32_t>(c), 0, 0, 0});
    }
  }
  // The whole batch is decoded together, so the decoder can see inputs that arrived one after
  // another.
  for (const Event& event : decode_terminal_input(raw)) push(event);
  if (break_requested) {
    break_requested = 0;
    push(Event::key_press(key::ctrl_c));
  }
}

void TerminalInput::block(int32_t timeout_ms) {
  // poll skips an entry with a negative descriptor, so without a pipe the keyboard is still
  // watched.
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {state.wake[0], POLLIN, 0}};
  if (::poll(fds, 2, timeout_ms) > 0 && (fds[1].revents & POLLIN)) {
    char drain[32];
    // Emptied completely, or the next poll would return at once; the pipe is non-blocking, so the
    // read fails when nothing is left.
    while (::read(state.wake[0], drain, sizeof drain) > 0) {
    }
  }
}

std::unique_ptr<TerminalDisplay> TerminalDisplay::open() {
  if (state.screen != nullptr || !::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return nullptr;
  // The settings have to be read before curses changes them, because they are what is put back at
  // the end.
  state.have_saved = ::tcgetattr(STDIN_FILENO, &state.saved) == 0;
  // Before newterm, which otherwise puts handlers of its own on SIGINT and SIGTERM.
  dos::install_ending_signals();
  state.screen = newterm(nullptr, stdout, stdin);
  // With the screen still null, a later call may try again.
  if (state.screen == nullptr) return nullptr;
  set_term(state.screen);
  return std::unique_ptr<TerminalDisplay>(new TerminalDisplay());
}

TerminalDisplay::TerminalDisplay() : Display(screen_columns, screen_rows, true) {
  // In raw mode the keyboard's Ctrl-C, Ctrl-Z and the like arrive as characters and raise no
  // signal.
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  // After an Escape, curses waits only 25 ms for the rest of a key sequence, so the Escape key
  // itself responds quickly.
  set_escdelay(25);
  curs_set(0);
  if (has_colors()) {
    start_color();
    colours_ = true;
    sixteen_colours_ = COLORS >= 16;
  }
  mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON4_PRESSED
#ifdef BUTTON5_PRESSED
                | BUTTON5_PRESSED
#endif
            ,
            nullptr);
  // No click detection: presses and releases are reported as they happen, without a delay to join
  // them.
  mouseinterval(0);
  // Non-blocking at both ends: a full pipe cannot hold up the signal handler, and draining an
  // empty one ends.
  if (::pipe2(state.wake, O_NONBLOCK | O_CLOEXEC) != 0) state.wake[0] = state.wake[1] = -1;
  // The reset strings and the pipe must be ready before the actions are registered, since a signal
  // may come straight after.
  prepare_reset();
  dos::add_restore_action(restore_terminal);
  dos::set_break_action(on_break);
}

TerminalDisplay::~TerminalDisplay() {
  // The actions go first, so that they are no longer registered when the screen and the pipe they
  // rely on are taken down.
  dos::set_break_action(nullptr);
  dos::remove_restore_action(restore_terminal);
  endwin();
  delscreen(state.screen);
  state.screen = nullptr;
  for (int& fd : state.wake) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  if (state.have_saved) ::tcsetattr(STDIN_FILENO, TCSANOW, &state.saved);
}

int TerminalDisplay::attributes_of(Colour colour, short& pair) {
  pair = 0;
  // Without colours, only dark text on a light background is told apart, by reverse video.
  if (!colours_) return is_light(colour.background) && !is_light(colour.foreground) ? A_REVERSE : A_NORMAL;
  const TerminalColour shown = terminal_colour(colour, sixteen_colours_);
  int attributes = A_NORMAL;
  if (shown.bold) attributes |= A_BOLD;
  if (shown.reverse) attributes |= A_REVERSE;
  auto index = static_cast<std::size_t>(static_cast<int>(shown.foreground) * 16 + static_cast<int>(shown.background));
  // Pairs are made on first use, and a zero entry means none exists yet. The index is foreground *
  // 16 + background, so 7 on 1 is 113. Once curses has no pairs left the entry stays zero, and the
  // cell is drawn in pair 0, the terminal's default.
  if (pairs_[index] == 0 && next_pair_ < COLOR_PAIRS) {
    init_pair(next_pair_, curses_colour(shown.foreground), curses_colour(shown.background));
    pairs_[index] = next_pair_++;
  }
  pair = pairs_[index];
  return attributes;
}

void TerminalDisplay::send_row(int row, const Cell* cells, int count) {
  for (int column = 0; column < count; ++column) {
    const Cell& cell = cells[column];
    short pair = 0;
    auto attributes = static_cast<attr_t>(attributes_of(cell.colour, pair));
    if (cell.underline) attributes |= A_UNDERLINE;
    cchar_t out{};
    wchar_t text[CCHARW_MAX] = {};
    if (const cchar_t* line = line_glyph(cell.glyph)) {
      attr_t line_attributes = 0;
      short line_pair = 0;
      // The line character is taken apart to get its text and attributes, such as the alternate
      // character set, which are then joined with the cell's own colour and underline.
      getcchar(line, text, &line_attributes, &line_pair, nullptr);
      attributes |= line_attributes;
    } else {
      // Control codes would move the cursor or be shown as two characters, so they become blanks.
      text[0] = cell.glyph < 32 ? L' ' : static_cast<wchar_t>(cell.glyph);
    }
    setcchar(&out, text, attributes, pair, nullptr);
    mvwadd_wch(stdscr, row, column, &out);
  }
}

void TerminalDisplay::present(std::optional<Point> cursor, bool everything) {
  // Makes the refresh below repaint the whole screen instead of only the differences, which
  // restores a screen that something else has written on.
  if (everything) clearok(curscr, TRUE);
  int visibility = cursor ? 1 : 0;
  // Adding characters moves the window's cursor, so it is placed last, just before the refresh.
  if (cursor) wmove(stdscr, cursor->row, cursor->column);
  if (visibility != cursor_visibility_) {
    curs_set(visibility);
    cursor_visibility_ = visibility;
  }
  wrefresh(stdscr);
}

}  // namespace ui
