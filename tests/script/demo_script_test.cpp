// A script in the shape of the demo macros runs against a fake song: an event iterator record
// walked with repeat ... until not md.GetNextEvent, properties written, acting getters, Debug
// with mixed arguments, identifiers supplied on demand.
#include <gtest/gtest.h>

#include <algorithm>

#include "options/script/engine.h"
#include "options/script/record_types.h"

using namespace tv::script;
using Lines = std::vector<std::string>;

namespace {

// Runs macro procedures from one Pascal unit against an in-memory song and checks both the Debug
// lines and the song's events. SetUp fills the tracks and registers the host side, then run
// compiles the unit and calls one procedure. The script's RMidiData variable is a MidiData that
// points into a track: GetFirstEvent places it, GetNextEvent moves it, and the properties read or
// change the event it stands on. Setters and DeleteEvent only mark the record as changed; update
// later removes the deleted events and counts itself in the song, at the latest when the record is
// disposed.
struct Event {
    int when = 0;
    int status = 0; // 0x90 note, 0xB0 controller, 0 deleted
    int note = 0;   // controller number for controllers
    int vel = 0;
};

// Shared by the fixture and the callbacks, which reach it through the captured this, so a test can
// set it up before run and inspect it afterwards.
struct FakeSong {
    std::vector<std::vector<Event>> tracks; // tracks[0] is unused (tracks count from 1)
    // Stands in when a script passes track 0 to GetFirstEvent.
    int selected = 1;
    // Counts the calls of update, which lets a test see whether a walk was written back.
    int updates = 0;
};

// The iterator record: zeroed when a script declares it.
struct MidiData {
    int track = 0;
    int index = 0;
    // Points into the track's vector, so it holds only as long as no event is inserted or erased
    // there. Null means the iterator stands on no event: before GetFirstEvent, after it failed, or
    // past the last event.
    Event* current = nullptr;
    // Set by the setters and DeleteEvent, cleared by update. It decides whether moving to another
    // track or disposing the record has anything to write back.
    bool changed = false;
};

class DemoScript : public ::testing::Test {
protected:
    void SetUp() override {
        // Gives indexes 0 to 2, with track 0 left empty.
        song.tracks.resize(3);
        // Even i gives notes 60, 62 and 64, odd i gives controller 7, so track 1 holds three of
        // each, all with value 100.
        for (int i = 0; i < 6; ++i)
            song.tracks[1].push_back(Event{i * 10, i % 2 ? 0xB0 : 0x90, i % 2 ? 7 : 60 + i, 100});
        song.tracks[2] = {Event{0, 0xB0, 10, 0}, Event{5, 0x90, 64, 90}, Event{9, 0xB0, 10, 127}};
        registerHost();
    }

    void update(MidiData& md) {
        auto& events = song.tracks[static_cast<size_t>(md.track)];
        // Deleted events leave the vector only here. The erase shifts the later events down, so it
        // must not happen while a walk still relies on its index and pointer.
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [](const Event& e) { return e.status == 0; }),
                     events.end());
        md.changed = false;
        ++song.updates;
    }

    void registerHost() {
        // Builds the getter behind the Is... properties. A negative controller means the number is
        // not compared, as in is(0x90), which accepts a note of any pitch. Without a current event
        // the answer is False.
        auto is = [](int status, int controller = -1) {
            return [status, controller](MidiData& md) -> HostResult {
                return Value(md.current && md.current->status == status &&
                             (controller < 0 || md.current->note == controller));
            };
        };
        engine.registerRecordType(
            RecordBuilder<MidiData>("RMidiData")
                .onDispose([this](MidiData& md) {
                    // A script need not call UpdateTrack: pending changes are written when its
                    // record goes away.
                    if (md.changed) update(md);
                })
                .method("GetFirstEvent", 2, 2,
                        [this](MidiData& md, std::span<const Value> a) -> HostResult {
                            // Must come before md.track is overwritten, since update works on the
                            // track the changes were made in. It also has to precede taking the
                            // new pointer, which an erase would spoil.
                            if (md.changed) update(md);
                            // Cleared first so that both early returns leave the record without a
                            // current event.
                            md.current = nullptr;
                            md.track = a[0].toInteger() == 0 ? song.selected : a[0].toInteger();
                            if (md.track < 1 || md.track >= int(song.tracks.size()))
                                return Value(0);
                            auto& events = song.tracks[static_cast<size_t>(md.track)];
                            int index = a[1].toInteger();
                            // Also refuses index 0 on an empty track, so a result above 0 means
                            // there is an event to start with. The scripts test this because a
                            // repeat body runs once before its condition.
                            if (index < 0 || index >= int(events.size())) return Value(0);
                            md.index = index;
                            md.current = &events[static_cast<size_t>(index)];
                            // The number of events from the start index to the end, that one
                            // included: 6 events from index 0 give 6, from index 4 they would give
                            // 2.
                            return Value(int(events.size()) - index);
                        })
                .method("GetNextEvent", 0, 0,
                        [this](MidiData& md, std::span<const Value>) -> HostResult {
                            auto& events = song.tracks[static_cast<size_t>(md.track)];
                            // Steps first and then compares, so from index 5 of 6 events it
                            // reaches 6, resets the record and returns False, which ends the
                            // script's loop.
                            if (++md.index >= int(events.size())) {
                                md.index = 0;
                                md.current = nullptr;
                                return Value(false);
                            }
                            md.current = &events[static_cast<size_t>(md.index)];
                            return Value(true);
                        })
                .property("Track", [](MidiData& md) -> HostResult { return Value(md.track); })
                .property("IsNote", is(0x90))
                .property("IsCVolume", is(0xB0, 7))
                .property("IsCPan", is(0xB0, 10))
                .property(
                    "Velocity",
                    [](MidiData& md) -> HostResult {
                        return Value(md.current && md.current->status == 0x90 ? md.current->vel
                                                                              : -1);
                    },
                    [](MidiData& md, const Value& v) -> HostResult {
                        int vel = v.toInteger();
                        // A value outside 0 to 127 or an event that is not a note is ignored
                        // without an error, and the record is not marked as changed.
                        if (md.current && md.current->status == 0x90 && vel >= 0 && vel <= 127) {
                            md.current->vel = vel;
                            md.changed = true;
                        }
                        return HostResult();
                    })
                .property(
                    "CValue",
                    [](MidiData& md) -> HostResult {
                        return Value(md.current ? md.current->vel : -1);
                    },
                    [](MidiData& md, const Value& v) -> HostResult {
                        if (md.current) {
                            md.current->vel = v.toInteger();
                            md.changed = true;
                        }
                        return HostResult();
                    })
                .property("DeleteEvent",
                          [](MidiData& md) -> HostResult {
                              if (!md.current) return Value(0);
                              // Only marks the event. It stays in the vector, so the running walk
                              // goes on with the right index, and the returned 1 lets the script
                              // add up its deletions.
                              md.current->status = 0;
                              md.changed = true;
                              return Value(1);
                          })
                .property("UpdateTrack",
                          [this](MidiData& md) -> HostResult {
                              // Runs whether or not anything changed. It clears the flag too, so
                              // the GetFirstEvent or disposal that follows does not update a
                              // second time.
                              update(md);
                              return HostResult();
                          })
                .build());
        engine.registerRoutine("GetNumTracks", 0, 0, [this](std::span<const Value>) -> HostResult {
            // Leaves out the unused track 0: three vectors give 2, and the script's loop from 1 to
            // GetNumTracks visits tracks 1 and 2.
            return Value(int(song.tracks.size()) - 1);
        });
        // Answers with the second argument, the default, as if the user had accepted it; the
        // velocity macro thus gets 33.
        engine.registerRoutine("AskInteger", 2, 2,
                               [](std::span<const Value> a) -> HostResult { return a[1]; });
        engine.registerConstant("PanCenter", 64);
        // Debug is supplied on demand: any number of values joined without separators.
        engine.setUnknownIdentifierHandler(
            [this](const std::string& name, std::span<const Value> args) -> std::optional<Value> {
                // An empty optional declines the name, while the empty Value returned below means
                // Debug was handled and has no result.
                if (!sameText(name, "Debug")) return std::nullopt;
                std::string text;
                for (const Value& v : args)
                    if (v.kind() != Kind::Array && v.kind() != Kind::Object) text += v.toString();
                debug.push_back(text);
                return Value();
            });
    }

    std::optional<Error> run(const char* procedure) {
        if (auto error = engine.compile(kDemo)) return error;
        return engine.run(procedure);
    }

    static constexpr const char* kDemo = R"(unit DemoMacro1;

interface

procedure Change_note_velocity;
procedure Set_Pan_to_middle;
procedure Remove_volume;

implementation

uses SysUtils, Dialogs;

procedure Change_note_velocity;
var
  md: RMidiData;
  n, vel, count: Integer;
begin
  n := md.GetFirstEvent(0, 0);
  if n = 0 then Exit;
  Debug('Track ', md.Track, ' events: ', n);
  vel := AskInteger('New velocity', 33);
  count := 0;
  repeat
    if md.IsNote then
    begin
      md.Velocity := vel;
      Inc(count);
    end;
  until not md.GetNextEvent;
  Debug('Changed ', count, ' notes, share ', count / n, ', done: ', count > 0);
end;

procedure Set_Pan_to_middle;
var
  md: RMidiData;
  t: Integer;
begin
  for t := 1 to GetNumTracks do
    if md.GetFirstEvent(t, 0) > 0 then
      repeat
        if md.IsCPan then
        begin
          Debug('Old pan ', md.CValue);
          md.CValue := PanCenter;
        end;
      until not md.GetNextEvent;
end;

procedure Remove_volume;
var
  md: RMidiData;
  removed: Integer;
begin
  removed := 0;
  if md.GetFirstEvent(1, 0) > 0 then
    repeat
      if md.IsCVolume then removed := removed + md.DeleteEvent;
    until not md.GetNextEvent;
  md.UpdateTrack;
  Debug(Format('%d removed, %d left', [removed, md.GetFirstEvent(1, 0)]));
end;

end.
)";

    Engine engine;
    FakeSong song;
    Lines debug;
};

TEST_F(DemoScript, ChangeNoteVelocity) {
    auto error = run("Change_note_velocity");
    ASSERT_FALSE(error) << error->message << " line " << error->line;
    // The slash is real division even between Integers: 3 / 6 gives 0.5.
    EXPECT_EQ(debug, (Lines{"Track 1 events: 6", "Changed 3 notes, share 0.5, done: True"}));
    for (const Event& e : song.tracks[1])
        EXPECT_EQ(e.vel, e.status == 0x90 ? 33 : 100);
    EXPECT_EQ(song.updates, 1); // the changed iterator updated its track when disposed
}

TEST_F(DemoScript, SetPanToMiddle) {
    auto error = run("Set_Pan_to_middle");
    ASSERT_FALSE(error) << error->message << " line " << error->line;
    // Track 1 adds no line, because its controllers are number 7 and IsCPan asks for 10.
    EXPECT_EQ(debug, (Lines{"Old pan 0", "Old pan 127"}));
    EXPECT_EQ(song.tracks[2][0].vel, 64);
    EXPECT_EQ(song.tracks[2][2].vel, 64);
    EXPECT_EQ(song.tracks[2][1].vel, 90);
}

TEST_F(DemoScript, DeleteEventActsWhenRead) {
    auto error = run("Remove_volume");
    ASSERT_FALSE(error) << error->message << " line " << error->line;
    // Six events minus the three marked ones. UpdateTrack runs before the second GetFirstEvent, so
    // that call already counts the shortened track.
    EXPECT_EQ(debug, (Lines{"3 removed, 3 left"}));
    EXPECT_EQ(song.tracks[1].size(), 3u);
}

TEST_F(DemoScript, NoSelectedTrackEndsEarly) {
    // Track 0 is replaced by this 0, which fails the range check, so GetFirstEvent returns 0 and
    // the macro exits before its first Debug. Nothing was changed, so the disposal does not update
    // either.
    song.selected = 0;
    auto error = run("Change_note_velocity");
    ASSERT_FALSE(error);
    EXPECT_TRUE(debug.empty());
    EXPECT_EQ(song.updates, 0);
}

} // namespace
