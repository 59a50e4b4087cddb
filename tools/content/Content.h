// The game's content build: one text manifest and one source per room become the game data file, the
// code table the game links, a header of index constants, the line table and the list of what is ours.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace content {

// A refusal, always naming the file and line that caused it ("file:line: text").
class ContentError : public std::runtime_error {
 public:
  ContentError(const std::string& file, int line, const std::string& text)
      : std::runtime_error(file + ":" + std::to_string(line) + ": " + text), file(file), line(line) {}
  std::string file;
  int line;
};

struct Where {
  std::string file;
  int line = 0;
};

struct ScriptItem {
  int32_t index = 0;
  std::string name;
  bool given = false;
  bool placeholder = false;
  Where at;
};

struct SpriteItem {
  int32_t index = 0;
  std::string name;
  int32_t width = 1, height = 1;
  int32_t originX = 0, originY = 0;
  bool hasBox = false;
  int32_t boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
  bool precise = false;
  bool maskIsBox = false;  // the mask fills exactly the bounding box
  std::string art;
  std::vector<std::string> words;  // what a picture with words says (a badge: its title and its line)
  bool given = false;
  bool placeholder = false;
  Where at;
};

struct BackgroundItem {
  int32_t index = 0;
  std::string name;
  int32_t width = 1, height = 1;
  std::string art;
  bool ownPage = false;
  bool preload = true;  // its texture made resident when the game starts
  bool given = false;
  bool placeholder = false;
  Where at;
};

struct FontItem {
  int32_t index = 0;
  std::string name;
  int32_t size = 8;
  int32_t antialias = 0;
  int32_t first = 32, last = 127;
  bool given = false;
  bool placeholder = false;
  Where at;
};

struct SoundItem {
  int32_t index = 0;
  std::string name;
  bool wav = false;  // kept in the data file; else an Ogg file beside the program
  std::string art;
  bool given = false;
  bool placeholder = false;
  Where at;
};

struct EventItem {
  int32_t type = 0;
  int32_t subtype = 0;
  std::string word;  // Create, Alarm, Step, ...
};

struct ObjectItem {
  int32_t index = 0;
  std::string name;
  std::string parent, sprite, mask;  // names; empty: none
  int32_t depth = 0;
  bool visible = false, solid = false, persistent = false;
  std::vector<EventItem> events;
  bool given = false;
  bool placeholder = false;
  Where at;
};

struct RoomItem {
  int32_t index = 0;
  std::string name;
  int32_t width = 0, height = 0;
  uint32_t colour = 0;
  int32_t speed = 60;
  bool hasCode = false;
  bool given = false;
  bool placeholder = false;
  Where at;
};

struct PinItem {
  int32_t id = 0;
  std::string room, object;
  int32_t x = 0, y = 0;
  Where at;
};

struct CountItem {
  std::string room, object;  // object "*": every instance of the room
  int32_t count = 0;
  Where at;
};

// Every instance of `first` precedes every instance of `second` in the room's list ("*": every room).
struct OrderItem {
  std::string room, first, second;
  Where at;
};

// The room's whole instance list, object by object.
struct SequenceItem {
  std::string room;
  std::vector<std::string> objects;
  Where at;
};

struct VariableItem {
  char kind = 'i';  // b built-in, g global, i instance
  std::string name;
  bool given = false;
  Where at;
};

struct LineItem {
  std::string chat;
  int32_t part = 0;
  int32_t length = 0;
  std::string clip, avatar;  // "-": none; avatar "keep": the one before stays
  bool odd = false;
  std::string text;
  bool given = false;
  Where at;
};

struct Manifest {
  std::string file;
  std::map<std::string, std::string> header;
  std::vector<std::string> headerInvented;
  std::map<std::string, std::string> options;
  std::string fontSource;
  std::vector<ScriptItem> scripts;
  std::vector<SpriteItem> sprites;          // by index, gaps filled with placeholders
  std::vector<BackgroundItem> backgrounds;  // likewise
  std::vector<FontItem> fonts;
  std::vector<SoundItem> sounds;
  std::vector<ObjectItem> objects;
  std::vector<RoomItem> rooms;
  std::vector<PinItem> pins;
  std::vector<CountItem> counts;
  std::vector<OrderItem> orders;
  std::vector<SequenceItem> sequences;
  std::vector<VariableItem> variables;
  std::vector<std::string> builtins;
  std::vector<LineItem> lines;

  int32_t FindObject(const std::string& name) const;
  int32_t FindSprite(const std::string& name) const;
  int32_t FindSound(const std::string& name) const;
  int32_t FindRoom(const std::string& name) const;
};

// Parses the manifest text (`file` names it in messages); throws ContentError.
Manifest ParseManifest(const std::string& file, const std::string& text);

// One placed instance of a room, after the source is expanded.
struct PlacedInstance {
  int32_t object = 0;
  int32_t x = 0, y = 0;
  int32_t id = 0;  // pinned (given in the source) or 0 until numbered
  bool pinned = false;
  bool hasCode = false;
  float xscale = 1.0f, yscale = 1.0f;
  Where at;
};

struct RoomLayout {
  std::string file;
  std::vector<PlacedInstance> instances;  // in placement order
  // A draft layout holds the pinned and coded instances but not yet the stated counts of its pieces;
  // its counts are not checked and the list of invented content says so.
  bool draft = false;
  // "ids from N": the room's instances take N, N + 1, ... in placement order, so a pinned id also fixes
  // its place in the list; 0 when the room takes the next free ids.
  int32_t firstId = 0;
  int firstIdLine = 0;
};

// Parses a room source against the manifest (object names, the room's size); throws ContentError.
RoomLayout ParseRoom(const Manifest& m, const RoomItem& room, const std::string& file, const std::string& text);

// Numbers the instances of rooms with "ids from" consecutively, the unpinned instances of the others
// (room order, placement order) with the next free ids, and checks pins, counts and order rules;
// throws ContentError.
void NumberAndCheck(const Manifest& m, std::vector<RoomLayout>& rooms);

// One entry of the code table.
struct CodeEntry {
  std::string name;
  bool script = false;
  bool native = false;    // its function is written in the game's own sources
  bool invented = false;  // native, with behaviour that is ours rather than the design's
};

// The code table in its order, with each room's and instance's entry index filled in.
struct CodePlan {
  std::vector<CodeEntry> entries;
  std::vector<int32_t> scriptCode;                    // per script
  std::vector<std::vector<int32_t>> objectEventCode;  // per object, per event
  std::vector<int32_t> roomCode;                      // per room, -1 none
  std::vector<std::vector<int32_t>> instanceCode;     // per room, per instance, -1 none
};
CodePlan PlanCode(const Manifest& m, const std::vector<RoomLayout>& rooms);

// Marks the entries a list of native code names (one per line, '#' starts a comment) says the game's
// own sources define; a name followed by "invented" marks behaviour that is ours. An unknown name, or one already marked, is refused with its file and line.
void MarkNative(CodePlan& plan, const std::string& file, const std::string& text);

// Pictures, fonts and audio are made at build time; `cacheDir` keeps generated audio by content.
struct BuildOptions {
  std::string cacheDir;     // empty: no cache
  std::string audioOutDir;  // where the Ogg files go; empty: not written
  std::string espeak = "espeak-ng";
  bool audio = true;  // false: silent stand-ins (tests)
};

struct BuildResult {
  std::vector<uint8_t> dataFile;
  std::vector<std::string> invented;                                   // one line each
  std::vector<std::pair<std::string, std::vector<uint8_t>>> oggFiles;  // file name, bytes
};

BuildResult BuildGame(const Manifest& m, const std::vector<RoomLayout>& rooms, const CodePlan& plan,
                      const BuildOptions& options);

// The generated sources: the code table with the link record's fill function, the header of index
// constants and the line table.
std::string GenerateCodeSource(const Manifest& m, const CodePlan& plan);
std::string GenerateIndexHeader(const Manifest& m, const CodePlan& plan);
// The declarations of the native entries, in the exact forms the code table calls.
std::string GenerateNativeHeader(const CodePlan& plan);
// The source that places the data file in the program (by the assembler's .incbin); it carries a hash
// of the bytes so that a compiler cache sees every change of the file.
std::string GenerateDataSource(const std::string& dataPath, const std::vector<uint8_t>& bytes);

// Reads a whole file; throws ContentError naming `file` when it cannot.
std::string ReadTextFile(const std::string& file);
// Writes only when the bytes differ, so that builds depending on the file do not run again.
bool WriteIfChanged(const std::string& file, const std::string& bytes);

}  // namespace content
