// Sound designs: chimes for wins, clunks for reel stops, a fanfare for the big
// win, ticks for the wheel, swishes for the cards and clicks for the buttons.
// Each is finished at a loudness by its role: effects alike, clicks and the
// wheel's tick (heard many times a second) softer.
#include "tools/assetgen/Sounds.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "tools/assetgen/ImageFiles.h"
#include "tools/assetgen/Synth.h"

namespace assetgen {

namespace {

// Synthesises the game's effects and writes them as mono Ogg Vorbis files. Each design function
// layers noise, tones, bells, thumps or glides on a Sound and ends with finish, which sets its
// loudness. designs() maps effect names to these functions; synthesiseEffect reduces a file name
// to such a name and runs the design, and writeSound hands the samples to encodeOgg. A new effect
// needs both a function and a table entry.
double note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Midi numbers of the notes used.
constexpr int C5 = 72, D5 = 74, E5 = 76, G5 = 79, A5 = 81, C6 = 84, E6 = 88, G6 = 91, C7 = 96;
// One step is a semitone and note() puts 69 at 440 Hz, so 81 gives 880 and 60 about 261.6. Adding
// or subtracting 12 in the designs moves a note by an octave.
constexpr int C4 = 60, E4 = 64, G4 = 67, A4 = 69, F4 = 65;

Sound buttonClick() {
    Sound s(0.09, 11);
    s.noise(0, 0.012, 1.0, 4000, 2500, 0.9, 0.0005);
    s.tone(0.0, 1800, 0.05, 0.5, Wave::Sine, 0.001, 0.04);
    s.tone(0.0, 900, 0.06, 0.25, Wave::Triangle, 0.001, 0.05);
    s.finish(0.08);
    return s;
}

Sound slotButtonClick() {
    Sound s(0.11, 12);
    s.noise(0, 0.015, 1.0, 2500, 1500, 0.9, 0.0005);
    s.thump(0, 220, 0.6, 0.06);
    s.tone(0.0, 1200, 0.07, 0.35, Wave::Triangle, 0.001, 0.05);
    s.finish(0.09);
    return s;
}

Sound riskClick() {
    Sound s(0.45, 13);
    s.noise(0, 0.015, 1.0, 2500, 1500, 0.9, 0.0005);
    s.thump(0, 110, 0.7, 0.2);
    // Rises one octave, from 220 to 440 Hz.
    s.glide(0.01, note(A4 - 12), note(A4), 0.3, 0.3, Wave::Saw, 0.01);
    s.room(0.2);
    s.finish(0.15);
    return s;
}

// A held chord with a touch of vibrato, added to `s`.
void chord(double start, std::initializer_list<int> notes, double length, double gain, Sound& s, Wave w = Wave::Triangle) {
    // The gain applies to each note and is not shared out, so five notes at 0.16 can add up to 0.8
    // before finish levels the sound.
    for (int n : notes) s.tone(start, note(n), length, gain, w, 0.01, length * 1.2, 0.004);
}

Sound doReward() {
    Sound s(1.0, 21);
    s.noise(0, 0.5, 0.5, 800, 7000, 1.5, 0.15); // upward whoosh
    int const arp[] = {C6, E6, G6, C7};
    // The bells start at 0.25, 0.32, 0.39 and 0.46, while the whoosh is still sounding.
    for (int i = 0; i < 4; ++i) s.bell(0.25 + 0.07 * i, note(arp[i]), 0.35, 0.5);
    s.room(0.25);
    s.finish(0.19);
    return s;
}

Sound bigWin() {
    Sound s(2.2, 22);
    // Rising brass fanfare, then the full chord held with vibrato.
    int const steps[] = {C4, E4, G4, C5};
    // Steps start 0.16 apart but last 0.2, so each runs into the next. The last starts at 0.48 and
    // overlaps the chord at 0.66 slightly.
    for (int i = 0; i < 4; ++i) {
        s.tone(0.16 * i, note(steps[i]), 0.2, 0.35, Wave::Saw, 0.015, 0.5);
        s.tone(0.16 * i, note(steps[i] + 12), 0.2, 0.15, Wave::Square, 0.015, 0.5);
    }
    for (int n : {C5, E5, G5, C6}) s.tone(0.66, note(n), 1.45, 0.2, Wave::Saw, 0.03, 2.2, 0.006);
    s.tone(0.66, note(C4), 1.45, 0.25, Wave::Triangle, 0.02, 2.0);
    s.noise(0.64, 0.4, 0.6, 3000, 9000, 0.8, 0.002); // cymbal
    // i % 3 gives offsets of 0, 4 and 8 semitones, so the same three rising notes are played
    // twice.
    for (int i = 0; i < 6; ++i) s.bell(0.7 + 0.12 * i, note(C7 + (i % 3) * 4), 0.12, 0.4);
    s.room(0.3, 1.3);
    s.finish(0.2);
    return s;
}

Sound coins() {
    Sound s(1.3, 23);
    // A shower of little metallic pings, dense at first, thinning out.
    double t = 0.0;
    uint32_t seed = 7;
    for (int i = 0; i < 26; ++i) {
        // A small generator of its own with a fixed start value: unsigned arithmetic wraps by
        // definition, so the shower is the same on every run.
        seed = seed * 1103515245u + 12345u;
        // Pitches fall between 2200 and 4799. The shift skips the low bits, which repeat quickly
        // in this kind of generator.
        double const pitch = 2200 + (seed >> 16) % 2600;
        // The third value shrinks with time: 0.22 at the start, 0.11 at t = 0.7.
        s.bell(t, pitch, 0.22 * (1.0 - t / 1.4), 0.18);
        // The gap grows with i and gets up to 0.019 of jitter: 0.02 to 0.039 after the first ping,
        // about 0.068 to 0.087 after the last.
        t += 0.02 + 0.05 * (double(i) / 26) + ((seed >> 8) % 20) / 1000.0;
    }
    s.room(0.2);
    s.finish(0.17);
    return s;
}

Sound levelUp() {
    Sound s(1.4, 24);
    int const arp[] = {C5, E5, G5, C6, E6, G6};
    for (int i = 0; i < 6; ++i) {
        s.tone(0.08 * i, note(arp[i]), 0.25, 0.22, Wave::Square, 0.005, 0.3);
        s.bell(0.08 * i, note(arp[i] + 12), 0.18, 0.4);
    }
    // Enters just after the last arpeggio step, which starts at 0.4.
    chord(0.5, {C5, E5, G5, C6}, 0.85, 0.13, s, Wave::Triangle);
    s.room(0.3);
    s.finish(0.19);
    return s;
}

Sound freeSpins() {
    Sound s(1.4, 25);
    // A quick harp-like sweep up two octaves, then a sparkle.
    int const scale[] = {0, 2, 4, 7, 9};
    for (int i = 0; i < 12; ++i) {
        // i / 5 picks the octave and i % 5 the step of the five-note scale: i = 7 gives 72 + 12 +
        // 4 = 88, and the last note, i = 11, is 98.
        int const n = C5 + 12 * (i / 5) + scale[i % 5];
        s.tone(0.045 * i, note(n), 0.5, 0.2, Wave::Triangle, 0.002, 0.45);
    }
    s.noise(0.5, 0.7, 0.35, 6000, 9000, 2.0, 0.01);
    s.bell(0.55, note(C7), 0.3, 0.7);
    s.room(0.3);
    s.finish(0.19);
    return s;
}

Sound bonusGame() {
    Sound s(1.6, 26);
    // Drum roll building to a chord hit.
    for (int i = 0; i < 16; ++i) s.noise(0.04 * i, 0.05, 0.4 + 0.04 * i, 1500, 900, 1.0, 0.001);
    // The roll's last burst starts at 0.6. Thump, chord and the noise below share 0.66 so that
    // they land as one hit; move them together.
    s.thump(0.66, 70, 1.0, 0.4);
    chord(0.66, {C4, G4, C5, E5, G5}, 0.9, 0.16, s, Wave::Saw);
    s.noise(0.66, 0.5, 0.5, 4000, 8000, 0.8);
    s.room(0.3, 1.2);
    s.finish(0.2);
    return s;
}

Sound unlock() {
    Sound s(0.8, 27);
    s.noise(0, 0.02, 1.0, 3000, 2000, 1.0, 0.0005);
    s.thump(0.0, 300, 0.5, 0.05);
    s.noise(0.08, 0.02, 0.9, 3500, 2500, 1.0, 0.0005);
    s.bell(0.16, note(G5), 0.35, 0.5);
    s.bell(0.28, note(C6), 0.4, 0.6);
    s.room(0.2);
    s.finish(0.17);
    return s;
}

Sound daily() {
    Sound s(1.2, 28);
    int const tune[] = {E6, G6, C7, G6, C7};
    // One start time per note of tune, so both arrays and the loop bound must keep the same
    // length. The chord below starts with the last bell, at 0.54.
    double const when[] = {0, 0.12, 0.24, 0.42, 0.54};
    for (int i = 0; i < 5; ++i) s.bell(when[i], note(tune[i]), 0.3, 0.5);
    chord(0.54, {C5, E5, G5}, 0.6, 0.1, s);
    s.room(0.3);
    s.finish(0.19);
    return s;
}

Sound cardFlip() {
    Sound s(0.18, 31);
    s.noise(0, 0.12, 1.0, 1200, 5000, 0.8, 0.01);
    s.noise(0.1, 0.03, 0.8, 3000, 2000, 1.2, 0.0008); // the snap as it lands
    s.finish(0.12);
    return s;
}

Sound cardSlide() {
    Sound s(0.32, 32);
    s.noise(0, 0.3, 1.0, 600, 2200, 0.7, 0.03);
    s.finish(0.12);
    return s;
}

Sound wheelTick() {
    Sound s(0.05, 33);
    s.tone(0, 2200, 0.03, 0.6, Wave::Sine, 0.0005, 0.02);
    s.noise(0, 0.008, 0.5, 5000, 3000, 1.0, 0.0003);
    // The lowest level of all the designs.
    s.finish(0.06);
    return s;
}

Sound spinStart() {
    Sound s(0.75, 34);
    // A lever pull: ratchet clicks over a rising whirr.
    for (int i = 0; i < 8; ++i) s.noise(0.03 * i, 0.012, 0.8, 2800, 2000, 1.1, 0.0005);
    s.glide(0.05, 90, 260, 0.6, 0.35, Wave::Saw, 0.05);
    s.noise(0.05, 0.65, 0.5, 300, 1200, 0.7, 0.1);
    // Falls just after the last ratchet click, which starts at 0.21.
    s.thump(0.26, 140, 0.5, 0.08);
    s.finish(0.13);
    return s;
}

Sound reelStop() {
    Sound s(0.2, 35);
    s.thump(0, 85, 1.0, 0.14);
    s.noise(0, 0.03, 0.7, 1800, 800, 0.9, 0.0005);
    s.tone(0, 420, 0.06, 0.12, Wave::Square, 0.0005, 0.04);
    s.finish(0.15);
    return s;
}

Sound reelStopBonus() {
    Sound s(0.75, 36);
    // The thump and noise are those of reelStop, so this stop sounds like the others with bells
    // added; change both functions together.
    s.thump(0, 85, 1.0, 0.14);
    s.noise(0, 0.03, 0.7, 1800, 800, 0.9, 0.0005);
    s.bell(0.02, note(E6), 0.5, 0.55);
    s.bell(0.02, note(G6), 0.3, 0.5);
    s.room(0.2);
    s.finish(0.18);
    return s;
}

Sound gameStart() {
    Sound s(1.4, 37);
    s.noise(0, 0.6, 0.35, 400, 6000, 1.2, 0.3);
    chord(0.35, {C4, G4, C5, E5}, 0.95, 0.14, s);
    // Each bell is five semitones above the one before: 79, 84, 89, 94.
    for (int i = 0; i < 4; ++i) s.bell(0.35 + 0.09 * i, note(G5 + 5 * i), 0.2, 0.5);
    s.room(0.3, 1.2);
    s.finish(0.18);
    return s;
}

Sound winLine() {
    Sound s(0.7, 38);
    s.bell(0, note(E6), 0.55, 0.55);
    // A5 + 3 is 84, the same note as C6, eight semitones above the E5 tone on the next line.
    s.bell(0.06, note(A5 + 3), 0.35, 0.5); // a bright sixth above adds sparkle
    s.tone(0, note(E5), 0.5, 0.15, Wave::Triangle, 0.003, 0.5);
    s.room(0.2);
    s.finish(0.18);
    return s;
}

Sound linesFinished() {
    Sound s(0.7, 39);
    s.bell(0, note(G5), 0.4, 0.5);
    s.bell(0.14, note(C5 + 12 - 5), 0.4, 0.55);
    s.room(0.25);
    s.finish(0.15);
    return s;
}

Sound riskGood() {
    Sound s(0.75, 41);
    int const up[] = {C6, E6, G6};
    for (int i = 0; i < 3; ++i) {
        s.bell(0.09 * i, note(up[i]), 0.4, 0.45);
        // Doubles each bell an octave lower.
        s.tone(0.09 * i, note(up[i] - 12), 0.2, 0.15, Wave::Square, 0.003, 0.25);
    }
    s.room(0.25);
    s.finish(0.18);
    return s;
}

Sound riskBad() {
    Sound s(0.8, 42);
    // A sagging two-step "wah-wah" in a low buzz.
    s.glide(0.0, note(F4), note(E4), 0.28, 0.35, Wave::Saw, 0.01);
    // The first fall is one semitone, 65 to 64; this one drops five, 63 to 58. The gap from 0.28
    // to 0.3 separates the two steps.
    s.glide(0.3, note(E4 - 1), note(C4 - 2), 0.45, 0.35, Wave::Saw, 0.01);
    // This line and the next repeat both falls an octave lower, so a change of pitch or timing
    // above belongs here too.
    s.glide(0.0, note(F4 - 12), note(E4 - 12), 0.28, 0.25, Wave::Square, 0.01);
    s.glide(0.3, note(E4 - 13), note(C4 - 14), 0.45, 0.25, Wave::Square, 0.01);
    s.room(0.15);
    s.finish(0.16);
    return s;
}

Sound riskNeutral() {
    Sound s(0.5, 43);
    s.bell(0, note(A5), 0.35, 0.4);
    s.tone(0, note(A4), 0.35, 0.15, Wave::Triangle, 0.005, 0.35);
    s.room(0.2);
    s.finish(0.14);
    return s;
}

std::map<std::string, std::function<Sound()>> const& designs() {
    // Built on the first call and then shared. A key has to equal what effectName makes of the
    // file name, or the effect is not found.
    static std::map<std::string, std::function<Sound()>> const table = {
        {"button-click", buttonClick},
        {"do-reward", doReward},
        {"do-reward-bigwin", bigWin},
        {"do-reward-coins", coins},
        {"do-reward-levelup", levelUp},
        {"do-reward-freespins", freeSpins},
        {"do-reward-bonusgame", bonusGame},
        {"do-reward-unlock", unlock},
        {"do-reward-daily", daily},
        {"card-flip", cardFlip},
        {"card-slide", cardSlide},
        {"wof-tick", wheelTick},
        {"slot-spin-start", spinStart},
        {"slot-spin-stop-reel", reelStop},
        {"slot-spin-stop-reel-bonus", reelStopBonus},
        {"game-start", gameStart},
        {"slot-winline", winLine},
        {"slot-winlines-show-finished", linesFinished},
        {"slot-button-click", slotButtonClick},
        {"slot-button-risk-click", riskClick},
        {"risk-good", riskGood},
        {"risk-bad", riskBad},
        {"risk-neutral", riskNeutral},
    };
    return table;
}

// The effect name inside "snd/<name>.ogg".
std::string effectName(std::string const& fileName) {
    std::string n = fileName;
    // "snd/card-flip.ogg" becomes "card-flip". A name without the prefix or the suffix passes
    // through unchanged, so bare effect names work too.
    if (n.rfind("snd/", 0) == 0) n = n.substr(4);
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".ogg") == 0) n.resize(n.size() - 4);
    return n;
}

uint32_t serialOf(std::string const& s) {
    uint32_t h = 2166136261u; // FNV-1a: a fixed stream serial per file
    // The cast keeps the hash the same on every platform, since a signed char above 127 would
    // otherwise be sign-extended into the upper bits.
    for (char c : s) h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

bool encodeOgg(std::vector<float> const& pcm, std::string const& name, std::string const& path) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    // One channel at variable bitrate, with quality 0.5 on libvorbis's scale from -0.1 to 1.
    if (vorbis_encode_init_vbr(&vi, 1, kSampleRate, 0.5f) != 0) return false;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", name.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The mask keeps the serial within 31 bits, so the int is not negative. Deriving it from the
    // name instead of a random number lets equal input give equal bytes.
    ogg_stream_init(&os, int(serialOf(name) & 0x7fffffff));
    std::vector<uint8_t> out;
    auto append = [&](ogg_page const& og) {
        // Copied at once, because the page points into buffers of the stream that later libogg
        // calls reuse.
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    ogg_packet header, comments, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
    // A decoder needs the three headers first and in this order: identification, comments,
    // codebooks.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &code);
    // Flushing here ends the header pages even if they are not full, as Vorbis requires audio to
    // begin on a fresh page.
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) append(og);
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // 2500 samples go in as 1024, 1024, 452 and then 0; the 0 marks the end of the input.
        size_t const chunk = std::min<size_t>(1024, pcm.size() - pos);
        if (chunk == 0) {
            // Writing zero samples tells libvorbis that the input is over, so it pads the last
            // block and marks the final packet as the end of the stream.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(chunk));
            for (size_t i = 0; i < chunk; ++i) buffer[0][i] = pcm[pos + i];
            vorbis_analysis_wrote(&vd, int(chunk));
            pos += chunk;
        }
        // A chunk may complete no block, one or several, so the encoder is drained before more
        // samples go in.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            // Packets come out through the bitrate manager: each block added here is fetched by
            // the flushpacket loop below.
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                // Hands out a page only when enough data has gathered or the stream ends; until
                // then packets wait inside the stream.
                while (ogg_stream_pageout(&os, &og)) {
                    append(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // After the last input the loop must stop even if no page carried the end mark, so what is
        // left is flushed and eos is set by hand.
        if (chunk == 0 && !eos) {
            while (ogg_stream_flush(&os, &og)) append(og);
            eos = true;
        }
    }
    // Released in reverse order of setup: the block and encoder state refer to the info, which
    // therefore goes last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return writeBytes(path, out.data(), out.size());
}

} // namespace

std::vector<float> synthesiseEffect(std::string const& fileName) {
    auto const& table = designs();
    auto it = table.find(effectName(fileName));
    // An empty result stands for an unknown name, and writeSound reports it as such.
    if (it == table.end()) return {};
    // The design runs anew on each call; nothing is cached.
    return it->second().samples();
}

bool writeSound(std::string const& fileName, std::string const& path) {
    std::vector<float> const pcm = synthesiseEffect(fileName);
    if (pcm.empty()) {
        std::fprintf(stderr, "assetgen: no sound design for %s\n", fileName.c_str());
        return false;
    }
    // The bare effect name becomes the TITLE tag and the source of the stream serial, so renaming
    // an effect changes the file's bytes even when the sound is the same.
    return encodeOgg(pcm, effectName(fileName), path);
}

} // namespace assetgen
