// ostrelsrc's properties set as an application could: the input is a key
// script (any bytes up to the first NUL) and then the five switches. A
// pipeline ostrelsrc ! fakesink then prerolls. A script the element
// accepted reads back as set; a refused one leaves the one before, and the
// pipeline fails with one error that quotes the bad token from the script.
#include <gst/gst.h>
#include <stddef.h>
#include <stdint.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzCheck.h"
#include "KeyScript.h"
#include "OstrelSrc.h"

namespace {

// GLib's quark table starts with a block of this many entries, allocated
// by GLib's start-up. Once the table outgrows it, GLib leaves that block
// behind on purpose (readers take it without a lock), and LeakSanitizer
// reports its 16,384 bytes at exit.
constexpr GQuark QuarksInFirstBlock = 2048;

// GStreamer of this process alone: no registry read or written, and no
// installed plugin but the core elements (for fakesink). The run is then
// the same whatever a machine has installed, and it stays in the quark
// table's first block, which every installed plugin's features (GES's,
// OBS's, the base tools') loaded at once outgrow.
void StartGStreamer() {
    g_setenv("GST_REGISTRY_DISABLE", "yes", TRUE);
    gst_init(nullptr, nullptr);
    const char* const core = GST_PLUGINS_DIR "/libgstcoreelements." G_MODULE_SUFFIX;
    GError* error = nullptr;
    GstPlugin* plugin = gst_plugin_load_file(core, &error);
    if (plugin == nullptr) {
        std::fprintf(stderr, "element_fuzz needs GStreamer's core elements (fakesink): %s\n",
                     error != nullptr ? error->message : core);
        std::exit(1);
    }
    gst_object_unref(plugin);
    Check(OstrelSrcRegister(nullptr));
}

// The errors the pipeline posted while going to `state`.
std::string ErrorsGoingTo(GstElement* pipeline, GstState state) {
    gst_element_set_state(pipeline, state);
    gst_element_get_state(pipeline, nullptr, nullptr, 10 * GST_SECOND);
    std::string errors;
    GstBus* bus = gst_element_get_bus(pipeline);
    while (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        errors += std::string(error->message) + "\n";
        g_error_free(error);
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    return errors;
}

void Run(const std::string& bytes) {
    const size_t end = bytes.find('\0');
    const std::string keys = bytes.substr(0, end);
    const std::string switches = end == std::string::npos ? "" : bytes.substr(end + 1);

    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("ostrelsrc", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    Check(pipeline != nullptr && source != nullptr && sink != nullptr);
    gst_bin_add_many(GST_BIN(pipeline), GST_ELEMENT(gst_object_ref(source)), sink, nullptr);
    Check(gst_element_link(source, sink));
    g_object_set(source, "num-buffers", 1, "keys", "up@1", nullptr);
    g_object_set(source, "keys", keys.c_str(), nullptr);
    const char* names[] = {"reseed", "up", "down", "left", "right"};
    for (size_t i = 0; i < switches.size() && i < 5; ++i)
        g_object_set(source, names[i], switches[i] & 1 ? TRUE : FALSE, nullptr);

    gchar* readBack = nullptr;
    g_object_get(source, "keys", &readBack, nullptr);
    kalto::KeyScript script;
    kalto::KeyScriptFault fault;
    const bool accepted =
        keys.empty() || kalto::KeyScript::Read(keys, kalto::KeyScript::Endless, script, fault);
    Check(readBack != nullptr && readBack == (accepted ? keys : std::string("up@1")));
    g_free(readBack);

    const std::string errors = ErrorsGoingTo(pipeline, GST_STATE_PAUSED);
    if (accepted) {
        Check(errors.empty());
    } else {
        const std::string says = "keys refused at " + fault.Token(keys);
        Check(errors.find(says) != std::string::npos);
        Check(errors.find(says, errors.find(says) + 1) == std::string::npos);
        Check(errors.size() < 1000);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(source);
    gst_object_unref(pipeline);
}

}  // namespace

// One accepted and one refused script before fuzzing, so that the types,
// classes and GLib's tables they need are made once: what an input leaves
// behind is then its own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartGStreamer();
    Run("up@1");
    Run("uup@1");
    const GQuark quarks = g_quark_from_static_string("element_fuzz");
    if (quarks >= QuarksInFirstBlock) {
        std::fprintf(stderr,
                     "element_fuzz: GStreamer made %u quarks, past the %u of GLib's first "
                     "block, which GLib then leaves behind\n",
                     quarks, QuarksInFirstBlock);
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Run(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
