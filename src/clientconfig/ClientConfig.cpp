/*
 * Sets up the defaults of the player client's configuration. The constructor runs Reset, so a new
 * object and a reset one hold the same values. Reset assigns each scalar field a fixed value,
 * stores the default texts through AssignText (the filename pattern and the two templates come
 * from the constants below), fills the arrays through Fill, and ends by resetting the five plug-in
 * records through their own Reset.
 */
#include "clientconfig/ClientConfig.h"

namespace {

// Matches the companion files of music collections: read-me and sample
// files, texts, images, executables, playlists, cue sheets, videos, and the
// folder description and thumbnail files by their exact names.
constexpr char kDefaultFilenamePattern[] =
    R"re((((displayme)|(readme)|(liesmich)|(smpl)|(smp))\..*)|)re"
    R"re((.*\.((inf)|(info)|(nfo)|(ico)|(ini)|(doc)|(dok)|(txt)|(text)|(idx)|(me)|(diz)|)re"
    R"re((guide)|(frm)|(kos)|(sfv)|(bbs)|(log)|(lst)|(htm)|(html)|(png)|(gif)|(jpg)|(ilbm)|)re"
    R"re((lbm)|(com)|(exe)|(dll)|(bat)|(swp)|(playlist)|(m3u)|(m3u8)|(cue)|(mov)|(avi)|)re"
    R"re((xvid)|(m2v)|(vob)|(gob)|(smpl)|(sam)|(smp)|(i)|(ip)|(ins))$)|)re"
    R"re((^descript\.ion$)|(^mdp\.mdi$)|(^thumbs\.db$))re";

// The templates are the player's own template language, stored as text.
constexpr char kDefaultInfoDumpTemplate[] =
    "QX7 is playing '${songname}'$if(${artist}){ by ${artist}}";
// The tray template holds a line feed, so its default spans two lines.
constexpr char kDefaultTrayTemplate[] = "QX7 is playing:\n${songname} [${format};${bitrate}]";

// N is deduced from the array's type, so no length is passed and none can be wrong: Fill(usage, 3)
// on the three-entry usage array gives {3, 3, 3}.
template <size_t N>
void Fill(int32_t (&array)[N], int32_t value) {
  for (int32_t& element : array) element = value;
}

}  // namespace

// The fields Reset skips rely on their in-class initializers here: rawblock starts all zero and
// activereverb at 0.
ClientConfig::ClientConfig() { Reset(); }

void ClientConfig::Reset() {
  modified = 0;
  autosaveconfigonexit = 1;
  advancedsearch = 0;
  advancedcustomization = 0;
  AssignText(&skinname, "");
  // The folder defaults are stored as text with backslash separators, whatever platform this runs
  // on.
  AssignText(&layoutdir, ".\\skins");
  AssignText(&presetsdir, ".\\userpresets");
  AssignText(&skindir, ".\\skins");
  AssignText(&filenamepattern, kDefaultFilenamePattern);
  pattern_mode = 1;
  onstartup = 0;
  stickyness = 2;
  relativepaths = 0;
  assigndefaultduration = 0;
  storevolume = 1;
  overwritevolume = 0;
  restorevolume = 0;
  restoreplaylistsviews = 0;
  recordplaylist = 0;
  playsubsongs = 0;
  randomplay = 0;
  randomsubsong = 0;
  repeatmode = 0;
  sortmode = 0;
  removeunidentified = 0;
  removecorrupt = 0;
  removeunloadable = 0;
  autoevaluate = 1;
  lowercasesongname = 1;
  uppercasefirstletter = 1;
  stripleadingspaces = 1;
  stoponnumerrors = 8;
  calcnumetas = 0;
  baserepeat = 0;
  Fill(column, 0);
  Fill(relation, 0);
  Fill(usage, 3);
  resultmode = 0;
  rangemode = 0;
  matchmode = 2;
  casesensitive = 0;
  x = -1;
  y = -1;
  forceifhung = 1;
  forceshutdown = 1;
  respectplaylists = 0;
  respectminutes = 0;
  respectsongends = 0;
  warn = 1;
  numseconds = 120;
  numminutes = 20;
  numsongends = 10;
  numplaylists = 1;
  shutdownmode = 0;
  activeequalizer = 0;
  warnremovenode = 1;
  warn_removesublists = 1;
  warnreevaluate = 1;
  abbreviatenumbers = 1;
  createsublistsfordirectories = 1;
  createsublistsforarchives = 1;
  createsublistsforsubsongs = 0;
  createsublistsforcuesheets = 0;
  infodumpactive = 0;
  AssignText(&infodumpfilename, "qx7info.txt");
  AssignText(&infodumptemplate, kDefaultInfoDumpTemplate);
  backlog = 0;
  AssignText(&traytemplate, kDefaultTrayTemplate);
  // All four integers of the window position start at -1.
  Fill(configwindowposition, -1);

  // The plug-in records come last; each resets its own settings, so Reset holds none of their
  // defaults.
  wavescope.Reset();
  levelmeter.Reset();
  frequencyscope.Reset();
  sonogram.Reset();
  stereoscope.Reset();
}
