#pragma once
// What the host already knows of the page's first picture before any page script runs: the
// language (the stored choice, else the first of the user's languages the interface offers) and
// the paper (the stored choice, else the system's dark preference). The page is handed them at
// document start, so its first layout is in the right language and its first paint on the right
// paper; the page's own boot then puts the same in force and changes nothing.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace leafmere {

struct FirstPicture {
  std::string lang;   // the root's lang attribute ("fr", "zh-CN"); empty: unknown, left as it is
  std::string dir;    // "ltr" or "rtl", with lang
  bool night = false;
  // A document named at launch: its first view is the first picture, and the page starts
  // loading the engine before anything else.
  bool launch_document = false;
};

// `data_text` is the data file's text (any text: the page owns it and may have left it broken),
// `languages` the user's language tags in order, `system_dark` the system's dark preference.
FirstPicture first_picture_of(std::string_view data_text, const std::vector<std::string>& languages,
                              bool system_dark);

// The document-start script that puts `picture` on the root and keeps the interface out of sight
// (the root's class "held") until the page shows it; should the page's scripts never run (the
// entry module marks the root data-hold="page" when it takes the hold over), it shows the
// interface itself 1 s after the page has loaded.
std::string first_picture_script(const FirstPicture& picture);

// The colour the window and the web view paint before the page: the paper of the first picture.
struct PaperColour {
  unsigned char red, green, blue;
};
PaperColour paper_colour(const FirstPicture& picture);

}  // namespace leafmere
