/*
 * Turns script text into timed gestures and replays them as pointer and key input, one frame at a
 * time. Parse reads the text line by line, and each cue opens a new part whose gestures wait for
 * it. Happened notes the frame from which a part's clock runs, and Apply uses those notes to find
 * the gestures that touch the given frame. The run must therefore report its scenes and events
 * through Happened, or the parts behind cues stay out. Apply changes nothing in the script, and
 * ToText turns the gestures back into script lines.
 */
#include "engine/app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "engine/render/Camera.h"

namespace snip {
namespace {

[[noreturn]] void Bad(const std::string& file, int line, const std::string& msg) {
    throw std::runtime_error(file + ":" + std::to_string(line) + ": " + msg);
}

// Limits that keep every time a whole frame number and every point a sane float.
constexpr double kMaxSeconds = 86400;      // a day of play
constexpr double kMaxCoordinate = 1e6;     // world units or design pixels

// Key names as the window reports them (lower case); "back" is the back key too.
bool KnownKey(const std::string& k) {
    static const char* const named[] = {"escape", "back",  "space", "return", "tab", "backspace",
                                        "left",   "right", "up",    "down",   "delete"};
    for (const char* n : named)
        if (k == n) return true;
    if (k.size() == 1 && ((k[0] >= 'a' && k[0] <= 'z') || (k[0] >= '0' && k[0] <= '9'))) return true;
    // A lone "f" has already passed as a letter. For "f12" the loop builds 1, then 1 * 10 + 2 =
    // 12; "f0" and "f13" fall outside the range.
    if (k.size() >= 2 && k.size() <= 3 && k[0] == 'f') {
        int n = 0;
        for (size_t i = 1; i < k.size(); ++i) {
            if (k[i] < '0' || k[i] > '9') return false;
            n = n * 10 + (k[i] - '0');
        }
        return n >= 1 && n <= 12;
    }
    return false;
}

// First frame (1-based) whose start time is at or after t.
int FrameAt(double t, double frameTime) { return static_cast<int>(std::ceil(t / frameTime - 1e-6)) + 1; }

// Design-screen pixels (1080 x 1920) of the script to pixels of the game area now.
constexpr float kDesignWidth = 1080, kDesignHeight = 1920;

// Script pixels scale with the game area, so (540, 960) is its centre at any size. World points
// depend on the camera at the time of the call, so the same gesture can land elsewhere once the
// camera moves.
Vec2 ToScreen(const Gesture& g, Vec2 p) {
    if (g.screen) {
        PixelRect r = Camera::screenRect();
        return {r.x + p.x / kDesignWidth * r.width, r.y + p.y / kDesignHeight * r.height};
    }
    Camera* cam = Camera::main();
    if (!cam) {
        // Without a camera, world units map onto the design screen as a default camera of size 5 would.
        PixelRect r = Camera::screenRect();
        // Half the view is 5 units high and 5 * aspect wide. World y grows upwards and screen y
        // downwards, hence 1 - p.y / half: y = 5 gives the top edge, y = -5 the bottom one.
        float half = 5.0f, aspect = r.width / r.height;
        return {r.x + (p.x / (half * aspect) + 1) * 0.5f * r.width, r.y + (1 - p.y / half) * 0.5f * r.height};
    }
    return cam->WorldToScreenPoint(Vec3(p));
}

// Where a drag's pointer is `t` seconds after it went down.
Vec2 DragPoint(const Gesture& g, double t) {
    // Uses up t leg by leg. From (0, 2) with legs to (1.5, 2) over 0.4 and (0.5, 2) over 0.3, t =
    // 0.55 leaves 0.15 for the second leg, half of it, so x is 1.0. A negative t stays at the
    // start, and a t past the end gives the last point.
    Vec2 at = g.from;
    for (const Gesture::Leg& leg : g.legs) {
        if (t < leg.duration) return Vec2::Lerp(at, leg.to, static_cast<float>(std::max(0.0, t) / leg.duration));
        t -= leg.duration;
        at = leg.to;
    }
    return at;
}

}  // namespace

void InputScript::Add(Gesture g) {
    gestures_.push_back(std::move(g));
    // Apply stops at the first part still waiting and ToText writes cues as the part number rises,
    // so both need this order. The sort is stable because gestures with equal starts must keep
    // their script order: in Apply the later one overwrites the pointer.
    std::stable_sort(gestures_.begin(), gestures_.end(), [](const Gesture& a, const Gesture& b) {
        return a.part != b.part ? a.part < b.part : a.start < b.start;
    });
}

void InputScript::AddCue(ScriptCue cue) { cues_.push_back(std::move(cue)); }

void InputScript::Happened(ScriptCue::Kind kind, const std::string& name, int frame) {
    // With each cue met there is nothing left to wait for.
    if (cueFrames_.size() >= cues_.size()) return;
    // One frame is stored per cue met, so the count of frames is also the index of the next cue. A
    // name that belongs to a later cue is ignored, and two equal cues in a row need two calls.
    const ScriptCue& next = cues_[cueFrames_.size()];
    // A cue met in frame 99 stores 100, so a gesture "at 0" behind it begins in frame 100.
    if (next.kind == kind && next.name == name) cueFrames_.push_back(frame + 1);
}

InputScript InputScript::Parse(const std::string& text, const std::string& file) {
    InputScript s;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Holds from one `coords` line to the next, across `after` lines too; ToText relies on the
    // same starting value.
    bool screen = false;
    while (std::getline(in, raw)) {
        ++lineNo;
        // The cut comes before the split into words, so a # ends the line even inside a scene
        // name.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream ls(raw);
        std::vector<std::string> w;
        for (std::string t; ls >> t;) w.push_back(t);
        if (w.empty()) continue;
        auto num = [&](size_t i) {
            if (i >= w.size()) Bad(file, lineNo, "a number is missing");
            double v = 0;
            try {
                size_t used = 0;
                v = std::stod(w[i], &used);
                // stod stops quietly at the first character it can't use, so "1.5x" would pass as
                // 1.5 without this test. The throw lands in the catch below and gives the same
                // message as text that is no number at all.
                if (used != w[i].size()) throw std::invalid_argument("");
            } catch (const std::exception&) {
                Bad(file, lineNo, "expected a number, got \"" + w[i] + "\"");
            }
            // nan and inf parse, but no frame or point can be made of them.
            if (!std::isfinite(v)) Bad(file, lineNo, "expected a finite number, got \"" + w[i] + "\"");
            return v;
        };
        auto coord = [&](size_t i) {
            // num has checked that word i exists, so the message below can quote it; duration
            // relies on the same order.
            double v = num(i);
            if (std::fabs(v) > kMaxCoordinate)
                Bad(file, lineNo, "a coordinate lies from -1000000 to 1000000, got \"" + w[i] + "\"");
            return static_cast<float>(v);
        };
        auto duration = [&](size_t i, const char* what) {
            double v = num(i);
            // Zero is refused because Apply and DragPoint divide by these durations.
            if (v <= 0 || v > kMaxSeconds)
                Bad(file, lineNo, std::string("a ") + what + " lasts more than 0 and at most 86400 seconds, got \"" + w[i] + "\"");
            return v;
        };
        auto word = [&](size_t i, const char* expected) {
            if (i >= w.size() || w[i] != expected) Bad(file, lineNo, std::string("expected \"") + expected + "\"");
        };
        if (w[0] == "after") {
            // The rest of the line is the name: scene names may hold spaces ("SelectLevel Time").
            if (w.size() < 3 || (w[1] != "scene" && w[1] != "event"))
                Bad(file, lineNo, "expected \"after scene NAME\" or \"after event NAME\"");
            ScriptCue cue;
            cue.kind = w[1] == "scene" ? ScriptCue::Kind::Scene : ScriptCue::Kind::Event;
            cue.line = lineNo;
            // The words are joined with single spaces, so a wider gap in the script still matches
            // a name with one space.
            for (size_t i = 2; i < w.size(); ++i) cue.name += (i > 2 ? " " : "") + w[i];
            if (cue.kind == ScriptCue::Kind::Event && w.size() != 3)
                Bad(file, lineNo, "an event name is one word");
            s.AddCue(std::move(cue));
            continue;
        }
        if (w[0] == "coords") {
            if (w.size() != 2 || (w[1] != "world" && w[1] != "screen"))
                Bad(file, lineNo, "expected \"coords world\" or \"coords screen\"");
            screen = w[1] == "screen";
            continue;
        }
        Gesture g;
        g.line = lineNo;
        g.screen = screen;
        // The number of cues read so far: 0 before the first `after` line, and part k waits for
        // cues_[k - 1].
        g.part = static_cast<int>(s.cues_.size());
        if (w[0] == "at") {
            g.start = num(1);
            if (g.start < 0 || g.start > kMaxSeconds)
                Bad(file, lineNo, "the time lies from 0 to 86400 seconds, got \"" + w[1] + "\"");
        } else if (w[0] == "frame") {
            double n = num(1);
            // The upper limit is the same day of play in frames: 86400 * 60 + 1 = 5184001. The
            // floor test turns away fractions such as 1.5.
            if (n < 1 || n > kMaxSeconds * 60 + 1 || n != std::floor(n))
                Bad(file, lineNo, "a frame number is a whole number from 1 (the first frame) to 5184001, got \"" + w[1] + "\"");
            // Frame 200 becomes 199 / 60, about 3.317 seconds. The script counts 60 frames a
            // second here, whatever frame time Apply is given later.
            g.start = (n - 1) / 60.0;
        } else {
            Bad(file, lineNo, "a line starts with \"at SECONDS\", \"frame N\", \"coords\" or \"after\"");
        }
        if (w.size() < 3) Bad(file, lineNo, "a gesture is missing (swipe, tap, hold, key, drag)");
        const std::string& kind = w[2];
        // Each branch sets how many words its form takes, and the check after the branches refuses
        // a line with words left over.
        size_t expectWords = 0;
        if (kind == "swipe") {
            g.kind = Gesture::Kind::Swipe;
            g.from = {coord(3), coord(4)};
            word(5, "to");
            g.to = {coord(6), coord(7)};
            word(8, "over");
            g.duration = duration(9, "swipe");
            expectWords = 10;
        } else if (kind == "drag") {
            // Like a swipe, but through any number of points, each reached in its own time:
            // a slide handle pulled one way and then back.
            g.kind = Gesture::Kind::Drag;
            g.from = {coord(3), coord(4)};
            size_t i = 5;
            // Runs at least once, so a drag has at least one leg and legs.back() below is valid. A
            // leg takes five words, and a half-written one fails in word or num. Two legs move i
            // from 5 to 10 to 15, which is then the exact word count.
            do {
                word(i, "to");
                Gesture::Leg leg;
                leg.to = {coord(i + 1), coord(i + 2)};
                word(i + 3, "over");
                leg.duration = duration(i + 4, "drag stretch");
                g.duration += leg.duration;
                g.legs.push_back(leg);
                i += 5;
            } while (i < w.size());
            // Each leg is within the limit by itself, but their sum may not be.
            if (g.duration > kMaxSeconds) Bad(file, lineNo, "a drag lasts at most 86400 seconds");
            g.to = g.legs.back().to;
            expectWords = i;
        } else if (kind == "tap") {
            g.kind = Gesture::Kind::Tap;
            g.from = g.to = {coord(3), coord(4)};
            expectWords = 5;
        } else if (kind == "hold") {
            g.kind = Gesture::Kind::Hold;
            g.from = g.to = {coord(3), coord(4)};
            word(5, "for");
            g.duration = duration(6, "hold");
            expectWords = 7;
        } else if (kind == "key") {
            g.kind = Gesture::Kind::Key;
            if (w.size() < 4) Bad(file, lineNo, "a key name is missing");
            g.key = w[3];
            // "Escape" and "ESCAPE" both become "escape", the form KnownKey compares with. The
            // parameter is unsigned char because tolower is undefined for negative values.
            std::transform(g.key.begin(), g.key.end(), g.key.begin(), [](unsigned char c) { return std::tolower(c); });
            if (!KnownKey(g.key))
                Bad(file, lineNo, "unknown key \"" + w[3] + "\" (escape, back, space, return, tab, backspace, "
                                  "delete, the arrows left right up down, letters, digits, f1 to f12)");
            expectWords = 4;
        } else {
            Bad(file, lineNo, "unknown gesture \"" + kind + "\" (swipe, tap, hold, key, drag)");
        }
        if (w.size() != expectWords) Bad(file, lineNo, "unexpected words after the gesture");
        s.Add(std::move(g));
    }
    return s;
}

InputScript InputScript::Load(const std::string& path) {
    // With an error code these calls don't throw. A missing path passes the test and is reported
    // by the failed open further down.
    std::error_code ec;
    // A folder opens as a stream that reads nothing: it would run as an empty script.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        throw std::runtime_error(path + ": the input script is not a file");
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot open the input script");
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path);
}

double InputScript::EndTime() const {
    double end = 0;
    // Later parts are left out, since their start depends on when a cue is met. Taps and keys have
    // no duration and count as one frame, so a tap at 2.0 ends at about 2.017. Without gestures
    // the result is 0.
    for (auto& g : gestures_)
        if (g.part == 0) end = std::max(end, g.start + std::max(g.duration, 1.0 / 60.0));
    return end;
}

void InputScript::Apply(InputState& in, int frame, float frameTime) const {
    for (auto& g : gestures_) {
        // The frame the gesture's part counts from: the run's first, or the one after its cue.
        int origin = 1;
        if (g.part > 0) {
            if (g.part > static_cast<int>(cueFrames_.size())) break;  // sorted by part: the rest waits too
            origin = cueFrames_[g.part - 1];
        }
        double t = (frame - origin) * static_cast<double>(frameTime);
        // FrameAt counts from 1, so origin - 1 shifts it into the part. At 60 frames a second a
        // start of 1.0 gives 61 in the first part, and 260 in a part whose origin is 200.
        int first = origin - 1 + FrameAt(g.start, frameTime);
        if (g.kind == Gesture::Kind::Key) {
            // A key is reported in a single frame and has no release.
            if (frame == first) {
                in.keysDown.push_back(g.key);
                if (g.key == "escape" || g.key == "back") in.backKey = true;
            }
            continue;
        }
        // The release comes at least one frame after the press, so the two never share a frame. A
        // swipe at 1.0 over 0.25 runs from frame 61 to 76. One at 1.005 over 0.001 would start and
        // end in frame 62, so its release moves to 63.
        int last = g.kind == Gesture::Kind::Tap
                       ? first + 1
                       : std::max(first + 1, origin - 1 + FrameAt(g.start + g.duration, frameTime));
        if (frame < first || frame > last) continue;
        Vec2 p = g.from;
        if (g.kind == Gesture::Kind::Swipe) {
            // The release frame takes the exact end point, free of rounding. The first frame may
            // begin a little after g.start, so the press can already lie slightly past `from`.
            double u = frame == last ? 1.0 : std::clamp((t - g.start) / g.duration, 0.0, 1.0);
            p = Vec2::Lerp(g.from, g.to, static_cast<float>(u));
        } else if (g.kind == Gesture::Kind::Drag) {
            p = frame == last ? g.to : DragPoint(g, t - g.start);
        }
        // There is one pointer, so when gestures overlap, the later one in the list sets its
        // position.
        in.mousePosition = ToScreen(g, p);
        if (frame == first) {
            in.mouseDown[0] = true;
            in.mouseHeld[0] = true;
        } else if (frame == last) {
            in.mouseUp[0] = true;
            in.mouseHeld[0] = false;
        } else {
            in.mouseHeld[0] = true;
        }
    }
}

std::string InputScript::ToText() const {
    std::ostringstream o;
    o << std::setprecision(6);
    bool screen = false;
    int part = 0;
    auto cueLine = [&](const ScriptCue& c) {
        o << "after " << (c.kind == ScriptCue::Kind::Scene ? "scene " : "event ") << c.name << "\n";
    };
    for (auto& g : gestures_) {
        while (part < g.part && part < static_cast<int>(cues_.size())) cueLine(cues_[part++]);
        if (g.screen != screen) {
            screen = g.screen;
            o << "coords " << (screen ? "screen" : "world") << "\n";
        }
        // Lines written as `frame N` come out in seconds too, since only the start time is kept.
        o << "at " << g.start << " ";
        switch (g.kind) {
            case Gesture::Kind::Swipe:
                o << "swipe " << g.from.x << " " << g.from.y << " to " << g.to.x << " " << g.to.y << " over " << g.duration;
                break;
            case Gesture::Kind::Tap: o << "tap " << g.from.x << " " << g.from.y; break;
            case Gesture::Kind::Hold: o << "hold " << g.from.x << " " << g.from.y << " for " << g.duration; break;
            case Gesture::Kind::Key: o << "key " << g.key; break;
            case Gesture::Kind::Drag:
                o << "drag " << g.from.x << " " << g.from.y;
                for (const Gesture::Leg& leg : g.legs) o << " to " << leg.to.x << " " << leg.to.y << " over " << leg.duration;
                break;
        }
        o << "\n";
    }
    while (part < static_cast<int>(cues_.size())) cueLine(cues_[part++]);
    return o.str();
}

}  // namespace snip
