#include "platform/renderer.h"

namespace platform {

namespace {

Renderer* g_current = nullptr;

class SdlRenderer : public Renderer {
  public:
    explicit SdlRenderer(RendererSetup setup) : m_setup(std::move(setup)) { g_current = this; }
    ~SdlRenderer() override {
        if (g_current == this)
            g_current = nullptr;
    }

    void begin_frame(Color) override {}
    void end_frame() override {}
    bool save_png(std::filesystem::path const&) override { return false; }
    Size measure_text(TextOptions const&) override { return {}; }
    bool has_image(std::string const&) override { return false; }
    void fill_quad(Quad const&, Color, Color) override {}
    void draw_image(std::string const&, Quad const&, float, std::optional<Bounds>, float) override {}
    void draw_text(TextOptions const&, Transform const&, Color) override {}
    void push_clip(Bounds) override {}
    void pop_clip() override {}

  private:
    RendererSetup m_setup;
};

} // namespace

std::unique_ptr<Renderer> Renderer::create(RendererSetup setup) {
    return std::make_unique<SdlRenderer>(std::move(setup));
}

Renderer* Renderer::current() {
    return g_current;
}

} // namespace platform
