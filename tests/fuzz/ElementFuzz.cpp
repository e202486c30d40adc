// ostrelsrc's properties set as an application could: the input is a key
// script (any bytes up to the first NUL) and then the five switches. A
// pipeline ostrelsrc ! fakesink then prerolls. A script the element
// accepted reads back as set; a refused one leaves the one before, and the
// pipeline fails with one error that quotes the bad token from the script.
#include <gst/gst.h>
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "FuzzCheck.h"
#include "KeyScript.h"
#include "OstrelSrc.h"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gst_init(nullptr, nullptr);
    Check(OstrelSrcRegister(nullptr));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t end = bytes.find('\0');
    const std::string keys = bytes.substr(0, end);
    const std::string switches = end == std::string::npos ? "" : bytes.substr(end + 1);

    GstElement* pipeline =
        gst_parse_launch("ostrelsrc name=source num-buffers=1 ! fakesink", nullptr);
    Check(pipeline != nullptr);
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "source");
    g_object_set(source, "keys", "up@1", nullptr);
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
    Check(readBack == (accepted ? keys : std::string("up@1")));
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
    return 0;
}
