#include "platform/engine/options.h"

#include "platform/base/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace platform {

namespace {

std::optional<double> parse_number(std::string const& text) {
    return parse_decimal(text);
}

template <typename Integer> std::optional<Integer> parse_integer(std::string const& text) {
    Integer value = 0;
    auto const* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

bool parse_size(std::string const& text, float& width, float& height) {
    auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    auto w = parse_number(text.substr(0, x));
    auto h = parse_number(text.substr(x + 1));
    if (!w || !h || *w < 1 || *h < 1 || *w > 10000 || *h > 10000)
        return false;
    width = float(*w), height = float(*h);
    return true;
}

std::filesystem::path env_path(char const* name) {
    char const* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

} // namespace

OptionDefaults OptionDefaults::from_environment(char const* argv0) {
    OptionDefaults defaults;
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || exe.empty())
        exe = std::filesystem::absolute(argv0 ? argv0 : "tarnwick", error);
    defaults.binary_dir = exe.parent_path();
    auto home = env_path("HOME");
    if (home.empty())
        home = std::filesystem::temp_directory_path(error);
    defaults.data_home = env_path("XDG_DATA_HOME");
    if (defaults.data_home.empty())
        defaults.data_home = home / ".local" / "share";
    defaults.cache_home = env_path("XDG_CACHE_HOME");
    if (defaults.cache_home.empty())
        defaults.cache_home = home / ".cache";
    return defaults;
}

std::optional<AppOptions> parse_options(std::vector<std::string> const& args, OptionDefaults const& defaults,
                                        std::string& error) {
    AppOptions result;
    auto& engine = result.engine;
    engine.headless = false;
    std::filesystem::path data_dir;

    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inline_value;
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inline_value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        auto flag = [&]() {
            if (inline_value) {
                error = "option " + name + " takes no value";
                return false;
            }
            return true;
        };
        auto value = [&]() -> std::optional<std::string> {
            if (inline_value)
                return inline_value;
            if (i + 1 < args.size())
                return args[++i];
            error = "missing value for " + name;
            return std::nullopt;
        };
        auto bad = [&](std::string const& v) {
            error = "bad value for " + name + ": " + v;
            return std::nullopt;
        };

        if (name == "--help") {
            if (!flag())
                return std::nullopt;
            result.help = true;
        } else if (name == "--headless") {
            if (!flag())
                return std::nullopt;
            engine.headless = true;
        } else if (name == "--browser-host") {
            if (!flag())
                return std::nullopt;
            engine.system_status_bar = true;
            engine.app_store = false;
        } else if (name == "--package" || name == "--data" || name == "--size" || name == "--scale" ||
                   name == "--platform" || name == "--server" || name == "--script" || name == "--clock" ||
                   name == "--monkey" || name == "--seed") {
            auto v = value();
            if (!v)
                return std::nullopt;
            if (name == "--package") {
                std::error_code ec;
                if (v->empty() || !std::filesystem::is_directory(*v, ec))
                    return bad(*v);
                engine.package_dir = *v;
            } else if (name == "--data") {
                if (v->empty())
                    return bad(*v);
                data_dir = *v;
            } else if (name == "--size") {
                if (!parse_size(*v, engine.content_width, engine.content_height))
                    return bad(*v);
            } else if (name == "--scale") {
                auto scale = parse_number(*v);
                if (!scale || *scale <= 0 || *scale > 8)
                    return bad(*v);
                engine.scale = float(*scale);
            } else if (name == "--platform") {
                if (*v == "android")
                    engine.platform_name = "Android";
                else if (*v == "ios")
                    engine.platform_name = "iPhone OS";
                else
                    return bad(*v);
            } else if (name == "--server") {
                bool http = v->rfind("http://", 0) == 0 && v->size() > 7;
                bool https = v->rfind("https://", 0) == 0 && v->size() > 8;
                if (!http && !https)
                    return bad(*v);
                engine.server_override = *v;
            } else if (name == "--script") {
                std::error_code ec;
                if (v->empty() || !std::filesystem::is_regular_file(*v, ec))
                    return bad(*v);
                result.script = *v;
            } else if (name == "--clock") {
                auto epoch = parse_number(*v);
                if (!epoch || !Clock::in_range(*epoch))
                    return bad(*v);
                engine.clock_epoch = *epoch;
            } else if (name == "--monkey") {
                auto events = parse_integer<long>(*v);
                if (!events || *events < 1)
                    return bad(*v);
                result.monkey = *events;
            } else if (name == "--seed") {
                auto seed = parse_integer<std::uint64_t>(*v);
                if (!seed)
                    return bad(*v);
                result.seed = *seed;
            }
        } else {
            error = "unknown option: " + args[i];
            return std::nullopt;
        }
    }

    if (result.seed && !result.monkey) {
        error = "--seed needs --monkey";
        return std::nullopt;
    }
    if (result.monkey && !result.script.empty()) {
        error = "--monkey and --script exclude each other";
        return std::nullopt;
    }

    if (engine.package_dir.empty())
        engine.package_dir = defaults.binary_dir / "packages" / "state";
    engine.package_dir = engine.package_dir.lexically_normal();
    if (!engine.package_dir.has_filename())
        engine.package_dir = engine.package_dir.parent_path();
    if (!data_dir.empty()) {
        engine.documents_dir = data_dir / "documents";
        engine.caches_dir = data_dir / "caches";
        engine.pictures_dir = data_dir / "pictures";
    } else {
        // One folder per edition, named after its package.
        auto edition = engine.package_dir.filename();
        engine.documents_dir = defaults.data_home / "tarnwick" / edition / "documents";
        engine.pictures_dir = defaults.data_home / "tarnwick" / edition / "pictures";
        engine.caches_dir = defaults.cache_home / "tarnwick" / edition / "caches";
    }
    engine.virtual_clock = !result.script.empty() || result.monkey;
    return result;
}

std::string usage_text() {
    return R"(Usage: tarnwick [options]
Shows a U.S. state's lottery results in a phone-sized window, or headless under an automation script.

Options:
  --package DIR        the app package (default: packages/state beside the binary)
  --data DIR           documents, caches and pictures folders under DIR
                       (default: under $XDG_DATA_HOME and $XDG_CACHE_HOME, tarnwick/<edition>/)
  --size WxH           content area in content units (default 320x568)
  --scale S            device pixels per content unit (default 2)
  --platform NAME      android or ios (default android)
  --server URL         the data server's base address, in place of the package's
  --headless           no window: frames run and draw offscreen
  --browser-host       as in a phone's browser: the phone's own status bar, no store to rate the app in
  --script FILE        run the automation script FILE on the virtual clock, then exit
  --clock EPOCH        start of the virtual wall clock, seconds since the epoch (default: now)
  --monkey N           send N random events on the virtual clock, checking the app after each, then exit
  --seed S             the seed of the random events (default: a new one, named in the messages)
  --help               this text
)";
}

} // namespace platform
