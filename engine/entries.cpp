// The entry reader: a byte-level state machine. Every character that steers it (comma, quote,
// CR, LF, space, tab) is ASCII, and neither UTF-8 nor Windows-1252 uses ASCII bytes inside
// other characters, so entries can be split before the encoding is known and decoded at the end.
// UTF-16, which does, is known from its mark and turned into UTF-8 before the state machine.

#include "engine/entries.h"

#include <algorithm>

namespace quibbix {

namespace {

using namespace std::string_view_literals;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF"sv;
constexpr std::string_view kUtf16LeMark = "\xFF\xFE"sv;
constexpr std::string_view kUtf16BeMark = "\xFE\xFF"sv;

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }
bool EndsUnquoted(unsigned char c) { return c == ',' || c == '\r' || c == '\n'; }
// Bytes that only add to the entry they are in (NULs are taken apart).
bool AddsToUnquoted(unsigned char c) { return c != '\0' && !EndsUnquoted(c); }
bool AddsToQuoted(unsigned char c) { return c != '\0' && c != '"' && c != '\r' && c != '\n'; }
// Everything up to a comma or line end after a closing quote is dropped.
bool DroppedAfterQuote(unsigned char c) { return !EndsUnquoted(c); }

// Whether UTF-8 text holds a control character no text file does: any but tab, the line breaks
// (LF, VT, CR, NEL) and form feed.
bool HoldsBinaryControl(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if ((c < 0x20 && (c < '\t' || c > '\r')) || c == 0x7F)
      return true;
    if (c == 0xC2 && i + 1 < utf8.size()) { // U+0080..U+009F, the C1 controls
      const auto next = static_cast<unsigned char>(utf8[i + 1]);
      if (next >= 0x80 && next <= 0x9F && next != 0x85)
        return true;
    }
  }
  return false;
}

} // namespace

EntryReader::EntryReader(EntryLimits limits, std::optional<CookieFormat> cookies)
    : limits_(limits), rawLimit_(4 * limits.maxCharacters + 4), cookieFormat_(cookies) {
  if (cookies)
    cookies_.emplace(cookies->delimiter, rawLimit_);
}

bool EntryReader::Feed(std::string_view bytes) {
  std::size_t i = 0;
  while (form_ == Form::Unknown && i < bytes.size()) {
    head_ += bytes[i++];
    Settle(false);
  }
  if (form_ == Form::Unknown)
    return true;
  return Pass(bytes.substr(i));
}

void EntryReader::Settle(bool atEnd) {
  const std::string_view head = head_;
  std::size_t mark = 0;
  if (head.starts_with(kUtf16LeMark) || head.starts_with(kUtf16BeMark)) {
    form_ = Form::Utf16;
    utf16_.emplace(head.starts_with(kUtf16BeMark));
    mark = kUtf16LeMark.size();
  } else if (head.starts_with(kUtf8Mark)) {
    form_ = Form::Bytes;
    mark = kUtf8Mark.size();
  } else if (!atEnd && (kUtf8Mark.starts_with(head) || kUtf16LeMark.starts_with(head) ||
                        kUtf16BeMark.starts_with(head))) {
    return; // a mark may still be coming
  } else {
    form_ = Form::Bytes;
  }
  const std::string rest = head_.substr(mark);
  head_.clear();
  offset_ = mark;
  Pass(rest);
}

bool EntryReader::Pass(std::string_view bytes) {
  if (form_ == Form::Utf16) {
    // Binary data after a UTF-16 mark decodes into characters of every kind; the control
    // characters no text holds tell it apart, within the same leading window as a NUL does in
    // other input.
    const std::size_t window =
        offset_ < kBinaryWindow ? std::min(bytes.size(), kBinaryWindow - offset_) : 0;
    for (const std::string_view piece : {bytes.substr(0, window), bytes.substr(window)}) {
      if (binary_ || (Full() && offset_ >= kBinaryWindow))
        break;
      decoded_.clear();
      utf16_->Decode(piece, decoded_);
      if (offset_ < kBinaryWindow && HoldsBinaryControl(decoded_))
        binary_ = true;
      offset_ += piece.size();
      if (!binary_)
        Parse(decoded_);
    }
    return !Done();
  }
  if (binary_)
    return false;
  if (offset_ < kBinaryWindow &&
      bytes.substr(0, kBinaryWindow - offset_).find('\0') != std::string_view::npos)
    binary_ = true;
  offset_ += bytes.size();
  if (!binary_)
    Parse(bytes);
  return !Done();
}

bool EntryReader::Done() const {
  if (binary_)
    return true;
  // A full table settles the entries, but a NUL still to come in the window would void them.
  return Full() && offset_ >= kBinaryWindow;
}

void EntryReader::Parse(std::string_view text) {
  // Only what was taken counts, so where reading stops cannot depend on how the input was cut.
  if (cookies_) {
    if (!Full())
      check_.TakeAll(text.substr(0, cookies_->Take(text, raw_, limits_.maxEntries)));
    return;
  }
  std::size_t i = 0;
  while (i < text.size() && !Full())
    i += TakeRun(text.substr(i));
  cookieEvidence_.Take(text.substr(0, i));
}

std::size_t EntryReader::TakeRun(std::string_view bytes) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const auto runOf = [&](auto belongs) {
    std::size_t n = 1;
    while (n < bytes.size() && belongs(at(n)))
      ++n;
    check_.TakeAll(bytes.substr(0, n));
    return n;
  };
  const unsigned char c = at(0);
  // Long stretches of a file change nothing but the entry's text; take them whole.
  if (c == '\0')
    return runOf([](unsigned char b) { return b == '\0'; });
  if (afterCr_) { // the next byte may be the LF of a CR LF
    Take(c);
    return 1;
  }
  std::size_t n = 0;
  switch (where_) {
  case Where::BeforeEntry:
    if (IsBlank(c))
      n = runOf(IsBlank);
    break;
  case Where::Unquoted:
    if (AddsToUnquoted(c)) {
      n = SpanWithout(bytes, 1, ',', '\r', '\n');
      check_.TakeAll(bytes.substr(0, n));
      AppendAll(bytes.substr(0, n));
    }
    break;
  case Where::Quoted:
    if (AddsToQuoted(c)) {
      n = SpanWithout(bytes, 1, '"', '\r', '\n');
      check_.TakeAll(bytes.substr(0, n));
      AppendAll(bytes.substr(0, n));
    }
    break;
  case Where::AfterQuote:
    if (DroppedAfterQuote(c))
      n = runOf(DroppedAfterQuote);
    break;
  }
  if (n > 0) {
    afterLineEnd_ = false;
    return n;
  }
  Take(c);
  return 1;
}

void EntryReader::Take(unsigned char c) {
  check_.Take(c);
  if (c == '\0')
    return;
  if (afterCr_) {
    afterCr_ = false;
    if (c == '\n')
      return;
  }
  afterLineEnd_ = false;
  switch (where_) {
  case Where::BeforeEntry:
    if (IsBlank(c))
      break;
    if (c == '"')
      where_ = Where::Quoted;
    else if (c == ',')
      EndEntry(false);
    else if (c == '\r' || c == '\n')
      LineEnd(c, false);
    else {
      where_ = Where::Unquoted;
      Append(c);
    }
    break;
  case Where::Unquoted:
    if (c == ',')
      EndEntry(true);
    else if (c == '\r' || c == '\n')
      LineEnd(c, true);
    else
      Append(c);
    break;
  case Where::Quoted:
    if (c == '"') {
      where_ = Where::AfterQuote;
    } else if (c == '\r' || c == '\n') {
      afterCr_ = c == '\r';
      Append('\n');
    } else {
      Append(c);
    }
    break;
  case Where::AfterQuote:
    if (c == ',')
      EndEntry(false);
    else if (c == '\r' || c == '\n')
      LineEnd(c, false);
    break;
  }
}

void EntryReader::Append(unsigned char c) {
  if (current_.size() < rawLimit_)
    current_ += static_cast<char>(c);
  else if (!IsBlank(c))
    overflowed_ = true;
}

void EntryReader::AppendAll(std::string_view run) {
  const std::size_t room = rawLimit_ - std::min(rawLimit_, current_.size());
  current_.append(run.substr(0, room));
  for (std::size_t k = room; k < run.size() && !overflowed_; ++k)
    overflowed_ = !IsBlank(static_cast<unsigned char>(run[k]));
}

void EntryReader::LineEnd(unsigned char c, bool trim) {
  EndEntry(trim);
  afterCr_ = c == '\r';
  afterLineEnd_ = true;
}

void EntryReader::EndEntry(bool trim) {
  // Blanks at the cut are the entry's own when more text followed them.
  if (trim && !overflowed_) {
    const std::size_t last = current_.find_last_not_of(" \t");
    current_.resize(last == std::string::npos ? 0 : last + 1);
  }
  raw_.push_back(std::move(current_));
  current_.clear();
  overflowed_ = false;
  where_ = Where::BeforeEntry;
}

std::vector<std::string> EntryReader::Finish(bool reachedEnd) {
  Close(reachedEnd);
  while (Decode(static_cast<std::size_t>(-1))) {
  }
  return TakeEntries();
}

void EntryReader::Close(bool reachedEnd) {
  // Leading bytes that were still waiting for a mark are text after all.
  if (form_ == Form::Unknown)
    Settle(true);
  if (binary_) {
    raw_.clear();
    return;
  }
  if (form_ == Form::Utf16 && reachedEnd && !Full()) {
    decoded_.clear();
    utf16_->Finish(decoded_);
    Parse(decoded_);
  }
  // Judged before the last entry is closed: an input that ends just as its last entry fills the
  // table was still read to its end.
  const bool readToEnd = reachedEnd && !Full();
  if (cookies_) {
    if (!Full())
      cookies_->Finish(raw_);
  } else {
    if (!Full() && !afterLineEnd_)
      EndEntry(where_ == Where::Unquoted);
    // Only a text seen to its end has a last line.
    if (readToEnd)
      cookieEvidence_.Finish();
  }

  utf8_ = check_.Valid(readToEnd);
  // Split at ASCII bytes, the entries of valid UTF-8 are valid themselves, and one no longer in
  // bytes than the limit is in characters is never cut: such entries go out as they are. Only a
  // character broken off where reading stopped can spoil the last one.
  brokenAtEnd_ = utf8_ && !check_.Valid(true);
  decodedCount_ = 0;
  entries_.clear();
  entries_.reserve(raw_.size());
}

bool EntryReader::Decode(std::size_t budget) {
  // At least one entry a call, so that every call gets on.
  for (std::size_t bytes = 0; decodedCount_ < raw_.size() && (bytes == 0 || bytes < budget);
       ++decodedCount_) {
    const std::size_t k = decodedCount_;
    std::string &raw = raw_[k];
    bytes += raw.size() + 1;
    // Letters are ASCII in every encoding read here, so rot13 can be undone on the bytes.
    if (cookieFormat_ && cookieFormat_->rotated)
      Rot13(raw);
    const bool asItIs =
        utf8_ && raw.size() <= limits_.maxCharacters && !(brokenAtEnd_ && k + 1 == raw_.size());
    std::string text = asItIs ? std::move(raw) : utf8_ ? RepairUtf8(raw) : Windows1252ToUtf8(raw);
    if (cookieFormat_ && NeedsLayout(text))
      text = CutEntry(ShownCookie(text), limits_.maxCharacters);
    else if (!asItIs)
      text = CutEntry(std::move(text), limits_.maxCharacters);
    entries_.push_back(std::move(text));
    raw.clear();
    raw.shrink_to_fit();
  }
  return decodedCount_ < raw_.size();
}

std::vector<std::string> EntryReader::TakeEntries() {
  raw_.clear();
  decodedCount_ = 0;
  return std::move(entries_);
}

std::vector<std::string> ReadEntries(std::string_view bytes, EntryLimits limits) {
  EntryReader reader(limits);
  reader.Feed(bytes);
  return reader.Finish(true);
}

} // namespace quibbix
