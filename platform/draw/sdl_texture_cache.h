#pragma once

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace platform {

struct TextureEntry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0; // pixels
    uint64_t last_used = 0;
    std::size_t key_bytes = 0; // what the entry's key and node hold besides the pixels
    std::size_t bytes() const {
        return key_bytes + (texture ? std::size_t(width) * std::size_t(height) * 4 : 0);
    }
};

// Textures by key, within a limit of bytes: beyond it the entries used longest ago go.
template <typename Key> class TextureCache {
public:
    explicit TextureCache(std::size_t limit) : m_limit(limit) {}
    ~TextureCache() { clear(); }
    TextureCache(TextureCache const&) = delete;
    TextureCache& operator=(TextureCache const&) = delete;

    std::size_t bytes() const { return m_bytes; }

    TextureEntry* find(Key const& key) {
        auto it = m_entries.find(key);
        return it == m_entries.end() ? nullptr : &it->second;
    }

    // Adds an entry that is not there yet and trims the others. Entries used after queued_since belong to
    // the frame being queued and stay until it is drawn.
    TextureEntry* add(Key key, TextureEntry entry, std::optional<uint64_t> queued_since) {
        m_bytes += entry.bytes();
        auto it = m_entries.emplace(std::move(key), entry).first;
        trim(&it->second, queued_since);
        return &it->second;
    }

    // The entries that hold no texture: what could not be made, to be tried again.
    void forget_misses() {
        std::erase_if(m_entries, [this](auto const& item) {
            if (item.second.texture)
                return false;
            m_bytes -= item.second.bytes();
            return true;
        });
    }

    // Before the renderer that made the textures goes.
    void clear() {
        for (auto& [key, entry] : m_entries)
            if (entry.texture)
                SDL_DestroyTexture(entry.texture);
        m_entries.clear();
        m_bytes = 0;
    }

private:
    void trim(TextureEntry const* keep, std::optional<uint64_t> queued_since) {
        if (m_bytes <= m_limit)
            return;
        // Down to three quarters at once, so that trimming does not come back with every new entry.
        std::vector<typename std::map<Key, TextureEntry>::iterator> old;
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (&it->second != keep && !(queued_since && it->second.last_used > *queued_since))
                old.push_back(it);
        std::sort(old.begin(), old.end(),
                  [](auto a, auto b) { return a->second.last_used < b->second.last_used; });
        for (auto it : old) {
            if (m_bytes <= m_limit / 4 * 3)
                break;
            m_bytes -= it->second.bytes();
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            m_entries.erase(it);
        }
    }

    std::map<Key, TextureEntry> m_entries;
    std::size_t m_limit = 0;
    std::size_t m_bytes = 0;
};

} // namespace platform
