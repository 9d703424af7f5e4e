#include "strain/plot/render.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <string>

// The drawing libraries are opened the first time a PNG or PDF is made, not
// when the program starts: the commands that never draw start without them.
// The headers give the types; every call goes through the table below.
namespace strain {

namespace {

// The functions of the drawing libraries that the renderer calls, each of
// the type its header declares.
struct Library {
#define STRAIN_RENDER_FUNCTIONS(X)                      \
    X(g_object_unref)                                   \
    X(g_error_free)                                     \
    X(rsvg_handle_new_from_data)                        \
    X(rsvg_handle_set_dpi)                              \
    X(rsvg_handle_get_intrinsic_size_in_pixels)         \
    X(rsvg_handle_render_document)                      \
    X(cairo_create)                                     \
    X(cairo_destroy)                                    \
    X(cairo_status)                                     \
    X(cairo_status_to_string)                           \
    X(cairo_set_source_rgb)                             \
    X(cairo_paint)                                      \
    X(cairo_surface_destroy)                            \
    X(cairo_surface_status)                             \
    X(cairo_surface_finish)                             \
    X(cairo_image_surface_create)                       \
    X(cairo_surface_write_to_png_stream)                \
    X(cairo_pdf_surface_create_for_stream)
#define STRAIN_RENDER_MEMBER(name) decltype(&::name) name = nullptr;
    STRAIN_RENDER_FUNCTIONS(STRAIN_RENDER_MEMBER)
#undef STRAIN_RENDER_MEMBER
};

// The libraries by the names the linker gives them, in the order a program
// linked with them would load them; they stay open until the process ends.
constexpr const char* libraryNames[] = {"librsvg-2.so.2", "libgobject-2.0.so.0", "libglib-2.0.so.0", "libcairo.so.2"};

// The table filled from the opened libraries, or an empty table and what
// failed, in the dynamic loader's words.
struct Loaded {
    Library library;
    std::string error;
};

Loaded openLibraries() {
    Loaded loaded;
    void* handles[std::size(libraryNames)] = {};
    for (std::size_t i = 0; i < std::size(libraryNames); ++i) {
        handles[i] = ::dlopen(libraryNames[i], RTLD_NOW | RTLD_LOCAL);
        if (handles[i] == nullptr) {
            loaded.error = ::dlerror();
            return loaded;
        }
    }
    // A name is looked up in each library and those it depends on.
    const auto find = [&](const char* name) -> void* {
        for (void* handle : handles) {
            if (void* address = ::dlsym(handle, name)) {
                return address;
            }
        }
        if (loaded.error.empty()) {
            loaded.error = std::string("undefined symbol: ") + name;
        }
        return nullptr;
    };
#define STRAIN_RENDER_LOOKUP(name) loaded.library.name = reinterpret_cast<decltype(&::name)>(find(#name));
    STRAIN_RENDER_FUNCTIONS(STRAIN_RENDER_LOOKUP)
#undef STRAIN_RENDER_LOOKUP
#undef STRAIN_RENDER_FUNCTIONS
    if (!loaded.error.empty()) {
        loaded.library = {};
    }
    return loaded;
}

// The table, opened once by whichever thread draws first.
const Library& library() {
    static const Loaded loaded = openLibraries();
    if (!loaded.error.empty()) {
        throw RenderError("error while loading shared libraries: " + loaded.error);
    }
    return loaded.library;
}

// Owners of the GLib and cairo handles.
struct GObjectRelease {
    void operator()(gpointer object) const { library().g_object_unref(object); }
};
struct GErrorRelease {
    void operator()(GError* error) const { library().g_error_free(error); }
};
struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { library().cairo_surface_destroy(surface); }
};
struct ContextRelease {
    void operator()(cairo_t* context) const { library().cairo_destroy(context); }
};
using Handle = std::unique_ptr<RsvgHandle, GObjectRelease>;
using Error = std::unique_ptr<GError, GErrorRelease>;
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;

constexpr double pointsPerInch = 72.0;

// The library's message, without the line break some of its messages end
// with.
[[noreturn]] void fail(std::string_view what, GError* error) {
    const Error owned(error);
    std::string message(what);
    if (owned && owned->message != nullptr) {
        std::string reason = owned->message;
        reason.erase(reason.find_last_not_of(" \t\r\n") + 1);
        if (!reason.empty()) {
            message += ": " + reason;
        }
    }
    throw RenderError(message);
}

Handle load(std::string_view svg, double dotsPerInch) {
    const Library& api = library();
    GError* error = nullptr;
    Handle handle(api.rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
    if (!handle) {
        fail("cannot read the SVG", error);
    }
    api.rsvg_handle_set_dpi(handle.get(), dotsPerInch);
    return handle;
}

// The document's size in pixels at the handle's resolution.
struct Size {
    double width;
    double height;
};
Size sizeOf(RsvgHandle* handle) {
    const Library& api = library();
    Size size{};
    if (api.rsvg_handle_get_intrinsic_size_in_pixels(handle, &size.width, &size.height) == FALSE) {
        throw RenderError("the SVG has no size on paper");
    }
    return size;
}

void draw(RsvgHandle* handle, cairo_surface_t* surface, Size size) {
    const Library& api = library();
    const Context context(api.cairo_create(surface));
    const RsvgRectangle viewport{0.0, 0.0, size.width, size.height};
    GError* error = nullptr;
    if (api.rsvg_handle_render_document(handle, context.get(), &viewport, &error) == FALSE) {
        fail("cannot draw the SVG", error);
    }
    if (api.cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) {
        throw RenderError(std::string("cannot draw the SVG: ") +
                          api.cairo_status_to_string(api.cairo_status(context.get())));
    }
}

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void check(cairo_surface_t* surface) {
    const Library& api = library();
    if (api.cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        throw RenderError(std::string("cannot make the image: ") +
                          api.cairo_status_to_string(api.cairo_surface_status(surface)));
    }
}

}  // namespace

std::string renderPng(std::string_view svg, double dotsPerInch) {
    const Library& api = library();
    const Handle handle = load(svg, dotsPerInch);
    const Size size = sizeOf(handle.get());
    const Surface surface(api.cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::lround(size.width)),
                                                         static_cast<int>(std::lround(size.height))));
    check(surface.get());
    {
        // A white page under the document, so that no viewer shows it
        // transparent.
        const Context context(api.cairo_create(surface.get()));
        api.cairo_set_source_rgb(context.get(), 1.0, 1.0, 1.0);
        api.cairo_paint(context.get());
    }
    draw(handle.get(), surface.get(), size);
    std::string bytes;
    if (api.cairo_surface_write_to_png_stream(surface.get(), append, &bytes) != CAIRO_STATUS_SUCCESS) {
        throw RenderError("cannot write the PNG");
    }
    return bytes;
}

std::string renderPdf(std::string_view svg) {
    const Library& api = library();
    // At 72 dots per inch a pixel of the document is a point of the PDF.
    const Handle handle = load(svg, pointsPerInch);
    const Size size = sizeOf(handle.get());
    std::string bytes;
    {
        const Surface surface(api.cairo_pdf_surface_create_for_stream(append, &bytes, size.width, size.height));
        check(surface.get());
        draw(handle.get(), surface.get(), size);
        api.cairo_surface_finish(surface.get());
        check(surface.get());
    }
    return bytes;
}

}  // namespace strain
