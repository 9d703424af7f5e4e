#include "strain/plot/render.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>

namespace strain {

namespace {

// Owners of the GLib and cairo handles.
struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct GErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};
struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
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
    GError* error = nullptr;
    Handle handle(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
    if (!handle) {
        fail("cannot read the SVG", error);
    }
    rsvg_handle_set_dpi(handle.get(), dotsPerInch);
    return handle;
}

// The document's size in pixels at the handle's resolution.
struct Size {
    double width;
    double height;
};
Size sizeOf(RsvgHandle* handle) {
    Size size{};
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &size.width, &size.height) == FALSE) {
        throw RenderError("the SVG has no size on paper");
    }
    return size;
}

void draw(RsvgHandle* handle, cairo_surface_t* surface, Size size) {
    const Context context(cairo_create(surface));
    const RsvgRectangle viewport{0.0, 0.0, size.width, size.height};
    GError* error = nullptr;
    if (rsvg_handle_render_document(handle, context.get(), &viewport, &error) == FALSE) {
        fail("cannot draw the SVG", error);
    }
    if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) {
        throw RenderError(std::string("cannot draw the SVG: ") + cairo_status_to_string(cairo_status(context.get())));
    }
}

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void check(cairo_surface_t* surface) {
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        throw RenderError(std::string("cannot make the image: ") + cairo_status_to_string(cairo_surface_status(surface)));
    }
}

}  // namespace

std::string renderPng(std::string_view svg, double dotsPerInch) {
    const Handle handle = load(svg, dotsPerInch);
    const Size size = sizeOf(handle.get());
    const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::lround(size.width)),
                                                     static_cast<int>(std::lround(size.height))));
    check(surface.get());
    {
        // A white page under the document, so that no viewer shows it
        // transparent.
        const Context context(cairo_create(surface.get()));
        cairo_set_source_rgb(context.get(), 1.0, 1.0, 1.0);
        cairo_paint(context.get());
    }
    draw(handle.get(), surface.get(), size);
    std::string bytes;
    if (cairo_surface_write_to_png_stream(surface.get(), append, &bytes) != CAIRO_STATUS_SUCCESS) {
        throw RenderError("cannot write the PNG");
    }
    return bytes;
}

std::string renderPdf(std::string_view svg) {
    // At 72 dots per inch a pixel of the document is a point of the PDF.
    const Handle handle = load(svg, pointsPerInch);
    const Size size = sizeOf(handle.get());
    std::string bytes;
    {
        const Surface surface(cairo_pdf_surface_create_for_stream(append, &bytes, size.width, size.height));
        check(surface.get());
        draw(handle.get(), surface.get(), size);
        cairo_surface_finish(surface.get());
        check(surface.get());
    }
    return bytes;
}

}  // namespace strain
