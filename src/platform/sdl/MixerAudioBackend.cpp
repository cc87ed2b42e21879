/*
 * Plays long clips through SDL_mixer's single music stream and the rest as decoded chunks on mixer
 * channels. `voices_` holds what each source asked for and `channels_` who last used each channel;
 * a voice counts as sounding on a channel only when both agree and the mixer confirms it. Opening
 * goes in order: the constructor starts SDL audio, OpenDevice opens the device, possibly on
 * another thread, and FinishOpen logs a failure or sizes the channel table. FinishOpen must have
 * run before a sound is played.
 */
#include "platform/sdl/MixerAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace snip {
namespace {
constexpr int kChannels = 32;  // the mixer starts with 8, too few for overlapping effects
// 0.5 gives 64 of the mixer's 128. The clamp matters below zero too, where the mixer would take
// the value as a query and change nothing.
int MixVolume(float v, bool mute) { return mute ? 0 : static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }
}  // namespace

MixerAudioBackend::MixerAudioBackend(std::string soundFolder) : MixerAudioBackend(std::move(soundFolder), OpenLater{}) {
    OpenDevice();
    FinishOpen();
}

MixerAudioBackend::MixerAudioBackend(std::string soundFolder, OpenLater) : folder_(std::move(soundFolder)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No sound: the audio device did not start (") + SDL_GetError() + ")");
        return;
    }
    started_ = true;
    Mix_Init(MIX_INIT_OGG);
}

void MixerAudioBackend::OpenDevice() {
    if (!started_) return;
    // No logging here: this may run on another thread, and the log is the drawing thread's.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) openError_ = Mix_GetError();
    else open_ = true;
}

void MixerAudioBackend::FinishOpen() {
    if (!started_) return;
    if (!open_) {
        Log::Warning("No sound: the audio device could not be opened (" + openError_ + ")");
        // The destructor returns early when the device is not open, so the subsystem started in
        // the constructor is given back here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        started_ = false;
        return;
    }
    // Sized from the mixer's own answer, because channel numbers index this table.
    channels_.resize(static_cast<size_t>(Mix_AllocateChannels(kChannels)));
}

MixerAudioBackend::~MixerAudioBackend() {
    if (!open_) return;
    // Playback stops before the chunks and music it reads are freed, and the device closes after
    // that.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (stream_) Mix_FreeMusic(stream_);
    for (auto& [file, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Decodes a file once and caches the result by name. A failure is cached as null, so a missing
// file is logged once and not tried at each play.
Mix_Chunk* MixerAudioBackend::ChunkOf(const AudioClip& clip) {
    if (clip.silent || clip.file.empty()) return nullptr;
    auto it = chunks_.find(clip.file);
    if (it != chunks_.end()) return it->second;
    std::string path = clip.file[0] == '/' ? clip.file : folder_ + "/" + clip.file;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        Log::Warning("Sound file not found: " + path + "; it stays silent");
        chunks_[clip.file] = nullptr;
        return nullptr;
    }
    // The 1 hands `rw` to the mixer, which closes it whether or not the load succeeds.
    Mix_Chunk* c = Mix_LoadWAV_RW(rw, 1);
    if (!c) Log::Warning("Sound file could not be loaded: " + path + " (" + Mix_GetError() + "); it stays silent");
    chunks_[clip.file] = c;
    return c;
}

int MixerAudioBackend::Start(Mix_Chunk* chunk, bool loop, float volume, bool mute) {
    int ch = Mix_GroupAvailable(-1);
    if (ch < 0) {
        // All busy: double the channels.
        channels_.resize(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(channels_.size()) * 2)));
        ch = Mix_GroupAvailable(-1);
    }
    if (ch < 0) return -1;
    Apply(ch, volume, mute);  // before it starts, so that no chunk is mixed at the old volume
    ch = Mix_PlayChannel(ch, chunk, loop ? -1 : 0);
    if (ch < 0) return -1;
    // A sound started while the app is paused is held at once; SetAppPaused(false) then lets it
    // run.
    if (appPaused_) Mix_Pause(ch);
    return ch;
}

// Picks the music stream for a long clip that is not a one-shot. A second source asking while the
// stream is busy gets false and plays its clip as a chunk instead. Paused music still counts as
// playing, so a paused owner keeps the stream.
bool MixerAudioBackend::Streams(const AudioPlay& req) const {
    if (req.oneShot || !req.clip || req.clip->silent || req.clip->file.empty()) return false;
    if (req.clip->length < kStreamSeconds) return false;
    if (auto known = chunks_.find(req.clip->file); known != chunks_.end()) return false;  // failed, or decoded already
    return streamOwner_ == 0 || streamOwner_ == req.source || !Mix_PlayingMusic();
}

void MixerAudioBackend::StartStream(const AudioPlay& req, const Voice& v) {
    const std::string& file = req.clip->file;
    // Replaying the file already loaded skips the load and just starts it again.
    if (!stream_ || streamFile_ != file) {
        Mix_HaltMusic();
        if (stream_) Mix_FreeMusic(stream_);
        streamFile_.clear();
        std::string path = file[0] == '/' ? file : folder_ + "/" + file;
        stream_ = Mix_LoadMUS(path.c_str());
        if (!stream_) {
            Log::Warning("Sound file could not be loaded: " + path + " (" + Mix_GetError() + "); it stays silent");
            chunks_[file] = nullptr;  // not tried again, as a chunk either
            streamOwner_ = 0;
            return;
        }
        streamFile_ = file;
    }
    streamOwner_ = req.source;
    Mix_VolumeMusic(MixVolume(v.volume, v.mute));  // before it starts, as for channels
    // For music 1 means a single play, while Mix_PlayChannel takes 0 for that.
    if (Mix_PlayMusic(stream_, req.loop ? -1 : 1) != 0) {
        streamOwner_ = 0;
        return;
    }
    if (appPaused_) Mix_PauseMusic();
}

// The channel a voice remembers may be out of date. If source 5's clip ended on channel 3 and
// source 7 now plays there, the table says 7 and this returns -1, so stopping 5 does not cut off
// 7. Paused channels still count as playing.
int MixerAudioBackend::VoiceChannel(AudioSourceId source) const {
    auto it = voices_.find(source);
    if (it == voices_.end() || it->second.channel < 0) return -1;
    int ch = it->second.channel;
    const ChannelUse& use = channels_[static_cast<size_t>(ch)];
    if (use.source != source || use.oneShot || !Mix_Playing(ch)) return -1;
    return ch;
}

void MixerAudioBackend::Apply(int channel, float volume, bool mute) { Mix_Volume(channel, MixVolume(volume, mute)); }

void MixerAudioBackend::Play(const AudioPlay& req) {
    // Recorded even without a device, so the voice's settings exist for later calls.
    Voice& v = voices_[req.source];
    v.volume = req.volume;
    v.mute = req.mute;
    v.paused = false;
    if (!open_) return;
    if (int old = VoiceChannel(req.source); old >= 0) Mix_HaltChannel(old);
    v.channel = -1;
    if (Streams(req)) {
        StartStream(req, v);
        return;
    }
    // The source moves from the stream to a channel, so its music must end or both would sound.
    if (OwnsStream(req.source)) {
        Mix_HaltMusic();
        streamOwner_ = 0;
    }
    Mix_Chunk* chunk = req.clip ? ChunkOf(*req.clip) : nullptr;
    if (!chunk) return;
    int ch = Start(chunk, req.loop, v.volume, v.mute);
    if (ch < 0) return;
    channels_[static_cast<size_t>(ch)] = {req.source, false, req.volume};
    v.channel = ch;
}

void MixerAudioBackend::PlayOneShot(const AudioPlay& req) {
    if (!open_ || !req.clip) return;
    Mix_Chunk* chunk = ChunkOf(*req.clip);
    if (!chunk) return;
    auto it = voices_.find(req.source);
    // A one-shot follows its source's mute but otherwise leaves the voice alone, so it can overlap
    // the source's main clip.
    bool mute = req.mute || (it != voices_.end() && it->second.mute);
    int ch = Start(chunk, false, req.volume, mute);
    if (ch < 0) return;
    // The volume is kept per channel so that SetMute can restore it when the source is unmuted.
    channels_[static_cast<size_t>(ch)] = {req.source, true, req.volume};
}

// One-shots play on, since VoiceChannel does not report them.
void MixerAudioBackend::Stop(AudioSourceId source) {
    if (int ch = VoiceChannel(source); ch >= 0) Mix_HaltChannel(ch);
    if (OwnsStream(source)) {
        Mix_HaltMusic();
        streamOwner_ = 0;
    }
    if (auto it = voices_.find(source); it != voices_.end()) {
        it->second.channel = -1;
        it->second.paused = false;
    }
}

void MixerAudioBackend::Pause(AudioSourceId source) {
    auto it = voices_.find(source);
    if (it == voices_.end()) return;
    it->second.paused = true;
    if (int ch = VoiceChannel(source); ch >= 0) Mix_Pause(ch);
    if (OwnsStream(source)) Mix_PauseMusic();
}

void MixerAudioBackend::Resume(AudioSourceId source) {
    auto it = voices_.find(source);
    if (it == voices_.end()) return;
    it->second.paused = false;
    // While the app is paused only the flag changes; the sound itself comes back with
    // SetAppPaused(false).
    if (int ch = VoiceChannel(source); ch >= 0 && !appPaused_) Mix_Resume(ch);
    if (OwnsStream(source) && !appPaused_) Mix_ResumeMusic();
}

void MixerAudioBackend::SetVolume(AudioSourceId source, float volume) {
    auto it = voices_.find(source);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    if (int ch = VoiceChannel(source); ch >= 0) Apply(ch, volume, it->second.mute);
    if (OwnsStream(source)) Mix_VolumeMusic(MixVolume(volume, it->second.mute));
}

void MixerAudioBackend::SetMute(AudioSourceId source, bool mute) {
    // Creates the voice if needed, so a mute set before the first Play already applies to
    // one-shots.
    Voice& v = voices_[source];
    v.mute = mute;
    if (!open_) return;
    if (OwnsStream(source)) Mix_VolumeMusic(MixVolume(v.volume, mute));
    // The voice and the source's one-shots still sounding.
    for (size_t ch = 0; ch < channels_.size(); ++ch) {
        const ChannelUse& use = channels_[ch];
        if (use.source != source || !Mix_Playing(static_cast<int>(ch))) continue;
        if (!use.oneShot && static_cast<int>(ch) != v.channel) continue;
        Apply(static_cast<int>(ch), use.oneShot ? use.volume : v.volume, mute);
    }
}

std::optional<bool> MixerAudioBackend::IsPlaying(AudioSourceId source) const {
    if (!open_) return std::nullopt;  // silent: the source times its clip itself
    return VoiceChannel(source) >= 0 || (OwnsStream(source) && Mix_PlayingMusic());
}

void MixerAudioBackend::Release(AudioSourceId source) {
    // Must come before the erase, because Stop finds the channel through the voice.
    Stop(source);
    voices_.erase(source);
    for (auto& use : channels_)
        if (use.source == source) use.source = 0;  // its one-shots play out, unowned
}

void MixerAudioBackend::SetAppPaused(bool paused) {
    if (!open_ || paused == appPaused_) return;
    appPaused_ = paused;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
        return;
    }
    Mix_Resume(-1);
    Mix_ResumeMusic();
    // The blanket resume above also wakes voices paused on their own, so the `paused` flags decide
    // which are held again.
    for (auto& [id, v] : voices_) {
        if (v.paused && v.channel >= 0) Mix_Pause(v.channel);
        if (v.paused && OwnsStream(id)) Mix_PauseMusic();
    }
}

}  // namespace snip
