#include "platform/base/time_zones.h"

#include <dlfcn.h>
#include <unicode/ucal.h>
#include <unicode/ustring.h>

#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace platform {

namespace {

#define TARNWICK_ICU_TEXT(text) #text
// ICU's headers rename each function to its versioned symbol (ucal_open to ucal_open_72): the symbol's name.
#define TARNWICK_ICU_SYMBOL(name) TARNWICK_ICU_TEXT(name)

// ICU's functions, found with dlopen on first use: its libraries (and the shared C++ library they need)
// cost start-up time that the first frame should not wait for, and no zone is converted before it.
struct Icu {
    decltype(&::u_strFromUTF8) from_utf8 = nullptr;
    decltype(&::ucal_getCanonicalTimeZoneID) canonical_zone = nullptr;
    decltype(&::ucal_open) open = nullptr;
    decltype(&::ucal_close) close = nullptr;
    decltype(&::ucal_clear) clear = nullptr;
    decltype(&::ucal_setDateTime) set_date_time = nullptr;
    decltype(&::ucal_getMillis) millis = nullptr;

    // Nothing when the library or one of its functions is missing; then no zone is known.
    static std::optional<Icu> load() {
        // Never closed: the library stays for the process, as a linked one would. Its dependencies bring
        // the common library that holds the string functions.
        void* library =
            ::dlopen("libicui18n.so." TARNWICK_ICU_SYMBOL(U_ICU_VERSION_MAJOR_NUM), RTLD_LAZY | RTLD_LOCAL);
        if (!library)
            return std::nullopt;
        Icu icu;
        bool complete = true;
        auto find = [&](auto& function, char const* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(library, name));
            complete = complete && function;
        };
        find(icu.from_utf8, TARNWICK_ICU_SYMBOL(u_strFromUTF8));
        find(icu.canonical_zone, TARNWICK_ICU_SYMBOL(ucal_getCanonicalTimeZoneID));
        find(icu.open, TARNWICK_ICU_SYMBOL(ucal_open));
        find(icu.close, TARNWICK_ICU_SYMBOL(ucal_close));
        find(icu.clear, TARNWICK_ICU_SYMBOL(ucal_clear));
        find(icu.set_date_time, TARNWICK_ICU_SYMBOL(ucal_setDateTime));
        find(icu.millis, TARNWICK_ICU_SYMBOL(ucal_getMillis));
        if (!complete)
            return std::nullopt;
        return icu;
    }
};

#undef TARNWICK_ICU_SYMBOL
#undef TARNWICK_ICU_TEXT

} // namespace

std::optional<double> zone_time_epoch(std::string const& zone, ZoneTime const& time) {
    static std::optional<Icu> const loaded = Icu::load();
    if (!loaded)
        return std::nullopt;
    Icu const& icu = *loaded;
    UErrorCode status = U_ZERO_ERROR;
    std::vector<UChar> id(zone.size() + 1);
    int32_t length = 0;
    icu.from_utf8(id.data(), static_cast<int32_t>(id.size()), &length, zone.data(),
                  static_cast<int32_t>(zone.size()), &status);
    if (U_FAILURE(status) || length == 0)
        return std::nullopt;
    // ICU falls back to GMT for a zone it does not know; only a known one converts.
    UChar canonical[128];
    UBool is_system = false;
    icu.canonical_zone(id.data(), length, canonical, 128, &is_system, &status);
    if (U_FAILURE(status) || !is_system)
        return std::nullopt;
    std::unique_ptr<UCalendar, decltype(icu.close)> calendar(
        icu.open(id.data(), length, "en_US_POSIX", UCAL_GREGORIAN, &status), icu.close);
    if (U_FAILURE(status))
        return std::nullopt;
    icu.clear(calendar.get());
    icu.set_date_time(calendar.get(), time.year, time.month - 1, time.day, time.hour, time.minute, 0,
                      &status);
    UDate millis = icu.millis(calendar.get(), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return millis / 1000;
}

} // namespace platform
