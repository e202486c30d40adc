// ostrelsrc: the scene as a GStreamer push source, on the in-process host
// kit. Buffer n of a stream at rate R shows the scene's frame
// lround(n / R * 70), so at 70/1 buffer n is frame n, and a seek to time t
// starts on the buffer whose frame is shown at t.
//
// Threads: properties are set on the application's thread and read by the
// streaming thread under the object lock; the timeline and the scaler
// belong to the streaming thread (and to start, stop and set_caps, which
// GStreamer never runs alongside it).
#include "OstrelSrc.h"

#include <gst/base/gstpushsrc.h>
#include <gst/video/video.h>

#include <memory>
#include <new>
#include <string>

#include "FrameTimeline.h"
#include "KeyScript.h"
#include "NearestScaler.h"
#include "SceneDescription.h"
#include "SourceUri.h"

GST_DEBUG_CATEGORY_STATIC(ostrel_src_debug);
#define GST_CAT_DEFAULT ostrel_src_debug

namespace {

using kalto::KeyScript;
using kalto::KeySet;
using kalto::gst::SourceSettings;
using kalto::kit::FrameTimeline;
using kalto::kit::NearestScaler;

constexpr int SceneRate = 70;
constexpr char Author[] = "Ostrel developers <ostrel@example.org>";
constexpr int MaxRate = 1000;

enum Property {
    PropertyKeys = 1,
    PropertyFrames,
    PropertyReseed,
    PropertyUp,
    PropertyDown,
    PropertyLeft,
    PropertyRight,
    PropertyIsLive
};

// The key each boolean property holds, by property.
KeySet HeldBy(guint property) {
    // 0 also means "not a key property": SetProperty and GetProperty rely on it to recognise
    // numbers they do not know.
    switch (property) {
        case PropertyReseed:
            return kalto::KeyEnter;
        case PropertyUp:
            return kalto::KeyUp;
        case PropertyDown:
            return kalto::KeyDown;
        case PropertyLeft:
            return kalto::KeyLeft;
        case PropertyRight:
            return kalto::KeyRight;
        default:
            return 0;
    }
}

struct OstrelSrc {
    // Must stay the first member: GObject and Self treat a pointer to the object as a pointer to
    // its parent.
    GstPushSrc parent;

    // Under the object lock.
    std::string* keys;         // the script in force
    KeyScript* pendingScript;  // accepted, not yet handed to the timeline
    std::string* refusal;      // why the last script was refused, to report
    std::string* refusalDetail;
    KeySet held;
    gboolean heldChanged;
    guint frames;
    gboolean isLive;    // as set: in force from the next start
    gboolean saidKept;  // warned, in this run, that is-live waits for the next
    gboolean started;   // between start and stop
    GstClockTime frameDuration;
    // Atomic: this run has been stopped by an error of the element's own,
    // which says why; base src's own words for the same stop are not
    // posted after it.
    gint stopped;

    // The streaming thread's.
    FrameTimeline* timeline;
    // Null until SetCaps has accepted a size; Fill refuses to run without it.
    NearestScaler* scaler;
    // A frame rate numerator of 0 here means that no caps have been accepted since Start.
    GstVideoInfo info;
    // The stream's whole position: the scene frame and the timestamps are both computed from it,
    // so a seek only has to change this number.
    guint64 next;  // the number of the next buffer
    // A seek made before the rate was known, to turn into `next` then.
    GstClockTime seekTime;
    // Limits the warning in Fill to one between a start and the next.
    gboolean saidFarAhead;
};

struct OstrelSrcClass {
    GstPushSrcClass parent;
};

GType OstrelSrcType();
void InitUriHandler(gpointer interface, gpointer);
G_DEFINE_TYPE_WITH_CODE(OstrelSrc, ostrel_src, GST_TYPE_PUSH_SRC,
                        G_IMPLEMENT_INTERFACE(GST_TYPE_URI_HANDLER, InitUriHandler);
                        GST_DEBUG_CATEGORY_INIT(ostrel_src_debug, "ostrelsrc", 0,
                                                "the Kalto scene as a video source"))
GType OstrelSrcType() { return ostrel_src_get_type(); }

OstrelSrc* Self(gpointer object) { return reinterpret_cast<OstrelSrc*>(object); }

// An error of the element's own that stops the stream: the one error the
// run posts.
#define OSTREL_STOP(src, domain, code, text, debug)        \
    do {                                                   \
        g_atomic_int_set(&(src)->stopped, 1);              \
        GST_ELEMENT_ERROR(src, domain, code, text, debug); \
    } while (0)

// The caps the element can make: all of them it serves, so that
// negotiation never picks caps it would refuse.
std::string CapsTemplate() {
    return "video/x-raw, format=(string){ RGB, RGBA }, width=(int)[ 1, " +
           std::to_string(NearestScaler::MaxSide) + " ], height=(int)[ 1, " +
           std::to_string(NearestScaler::MaxSide) + " ], framerate=(fraction)[ 1/1, " +
           std::to_string(MaxRate) + "/1 ]";
}

// Why a picture of this size at this rate is not made, or "".
std::string CapsRefusal(int width, int height, int rateNumerator, int rateDenominator) {
    if (!NearestScaler::Serves(static_cast<unsigned>(width), static_cast<unsigned>(height)))
        return "a " + std::to_string(width) + "x" + std::to_string(height) +
               " picture is refused: 1 to " + std::to_string(NearestScaler::MaxSide) +
               " pixels a side";
    if (rateNumerator <= 0 || rateDenominator <= 0 ||
        gst_util_fraction_compare(rateNumerator, rateDenominator, 1, 1) < 0 ||
        gst_util_fraction_compare(rateNumerator, rateDenominator, MaxRate, 1) > 0)
        return "framerate " + std::to_string(rateNumerator) + "/" +
               std::to_string(rateDenominator) + " is refused: 1/1 to " + std::to_string(MaxRate) +
               "/1 frames a second";
    return "";
}

// Why caps of this structure are refused, for a picture of the size and
// rate it asks; a field it leaves out is the default's.
std::string CapsRefusal(const GstStructure* asked) {
    int width = ostrel::FrameWidth, height = ostrel::FrameHeight;
    int rateNumerator = SceneRate, rateDenominator = 1;
    gst_structure_get_int(asked, "width", &width);
    gst_structure_get_int(asked, "height", &height);
    gst_structure_get_fraction(asked, "framerate", &rateNumerator, &rateDenominator);
    return CapsRefusal(width, height, rateNumerator, rateDenominator);
}

// A bad script, refused. `stops`: posted where it stops the stream.
void PostRefusal(OstrelSrc* src, bool stops) {
    GST_OBJECT_LOCK(src);
    std::unique_ptr<std::string> message(src->refusal), detail(src->refusalDetail);
    src->refusal = src->refusalDetail = nullptr;
    GST_OBJECT_UNLOCK(src);
    if (!message) return;
    if (stops)
        OSTREL_STOP(src, RESOURCE, SETTINGS, ("%s", message->c_str()), ("%s", detail->c_str()));
    else
        GST_ELEMENT_ERROR(src, RESOURCE, SETTINGS, ("%s", message->c_str()),
                          ("%s", detail->c_str()));
}

// A bad script is refused and the one before stays. Before the element
// runs the refusal waits for start, where it fails the pipeline; while it
// runs it is posted at once. Everything is allocated before the lock is
// taken, so that no memory shortage leaves it held.
void SetKeys(OstrelSrc* src, const std::string& text) {
    auto script = std::make_unique<std::string>(text);
    auto read = std::make_unique<KeyScript>();
    std::string refusalText, detailText;
    std::unique_ptr<std::string> refusal, detail;
    if (!kalto::gst::ReadElementKeys(*script, *read, refusalText, detailText)) {
        refusal = std::make_unique<std::string>(std::move(refusalText));
        detail = std::make_unique<std::string>(std::move(detailText));
    }
    GST_OBJECT_LOCK(src);
    // The one to report, or none: a good script after a refused one, before
    // start, is the one to use.
    std::unique_ptr<std::string> oldRefusal(src->refusal), oldDetail(src->refusalDetail);
    src->refusal = refusal.release();
    src->refusalDetail = detail.release();
    const bool refused = src->refusal != nullptr;
    if (!refused) {
        std::string* before = src->keys;
        src->keys = script.release();
        script.reset(before);
        delete src->pendingScript;
        src->pendingScript = read.release();
    }
    const bool running = src->started;
    GST_OBJECT_UNLOCK(src);
    if (refused && running) PostRefusal(src, false);
}

// Of the keys in `which`, those in `held` held from the next buffer on,
// the others let go.
void SetHeld(OstrelSrc* src, KeySet which, KeySet held) {
    GST_OBJECT_LOCK(src);
    src->held = (src->held & ~which) | (held & which);
    src->heldChanged = TRUE;
    GST_OBJECT_UNLOCK(src);
}

// Whether the stream is live is settled when it starts: set later, the
// value waits for the next start (with a warning, once a run), since
// base src cannot change it under a running stream.
void SetLive(OstrelSrc* src, bool live) {
    const bool inForce = gst_base_src_is_live(GST_BASE_SRC(src));
    GST_OBJECT_LOCK(src);
    src->isLive = live;
    const bool running =
        src->started || GST_STATE(src) > GST_STATE_READY || GST_STATE_NEXT(src) > GST_STATE_READY;
    const bool warn = running && live != inForce && !src->saidKept;
    if (warn) src->saidKept = TRUE;
    GST_OBJECT_UNLOCK(src);
    if (!running)
        gst_base_src_set_live(GST_BASE_SRC(src), live);
    else if (warn)
        GST_ELEMENT_WARNING(src, RESOURCE, SETTINGS,
                            ("is-live=%s is kept for the next start: it takes effect only in the "
                             "NULL or READY state",
                             live ? "true" : "false"),
                            (nullptr));
}

void SetProperty(GObject* object, guint property, const GValue* value, GParamSpec* definition) {
    OstrelSrc* src = Self(object);
    if (property == PropertyKeys) {
        try {
            const char* text = g_value_get_string(value);
            SetKeys(src, text ? text : "");
        } catch (const std::bad_alloc&) {
            GST_ELEMENT_ERROR(src, RESOURCE, NO_SPACE_LEFT, ("no memory for the key script"),
                              (nullptr));
        }
        return;
    }
    if (property == PropertyIsLive) {
        SetLive(src, g_value_get_boolean(value));
        return;
    }
    if (property == PropertyFrames) {
        GST_OBJECT_LOCK(src);
        src->frames = g_value_get_uint(value);
        GST_OBJECT_UNLOCK(src);
        return;
    }
    const KeySet key = HeldBy(property);
    if (key == 0) {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, property, definition);
        return;
    }
    SetHeld(src, key, g_value_get_boolean(value) ? key : 0);
}

void GetProperty(GObject* object, guint property, GValue* value, GParamSpec* definition) {
    OstrelSrc* src = Self(object);
    GST_OBJECT_LOCK(src);
    if (property == PropertyKeys)
        g_value_set_string(value, src->keys->c_str());
    else if (property == PropertyIsLive)
        g_value_set_boolean(value, src->isLive);
    else if (property == PropertyFrames)
        g_value_set_uint(value, src->frames);
    else if (const KeySet key = HeldBy(property))
        g_value_set_boolean(value, (src->held & key) != 0);
    else
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, property, definition);
    GST_OBJECT_UNLOCK(src);
}

// The size and rate nearest the scene's own, where there is a choice.
void FixateNearTheScene(GstStructure* structure) {
    const struct {
        const char* name;
        int value;
    } sides[] = {{"width", ostrel::FrameWidth}, {"height", ostrel::FrameHeight}};
    for (const auto& side : sides)
        if (gst_structure_has_field(structure, side.name))
            gst_structure_fixate_field_nearest_int(structure, side.name, side.value);
    if (gst_structure_has_field(structure, "framerate"))
        gst_structure_fixate_field_nearest_fraction(structure, "framerate", SceneRate, 1);
}

GstCaps* Fixate(GstBaseSrc* base, GstCaps* caps) {
    caps = gst_caps_truncate(gst_caps_make_writable(caps));
    GstStructure* structure = gst_caps_get_structure(caps, 0);
    FixateNearTheScene(structure);
    gst_structure_fixate_field_string(structure, "format", "RGB");
    return GST_BASE_SRC_CLASS(ostrel_src_parent_class)->fixate(base, caps);
}

// Sizes and rates beyond the element's bounds are refused here, before
// anything is allocated for them.
gboolean SetCaps(GstBaseSrc* base, GstCaps* caps) {
    OstrelSrc* src = Self(base);
    GST_DEBUG_OBJECT(src, "caps %" GST_PTR_FORMAT, static_cast<void*>(caps));
    // Before the video info, which cannot describe the largest sizes.
    NearestScaler* scaler = nullptr;
    GstVideoInfo info;
    try {
        const std::string refusal = CapsRefusal(gst_caps_get_structure(caps, 0));
        if (!refusal.empty()) {
            OSTREL_STOP(src, CORE, NEGOTIATION, ("%s", refusal.c_str()), (nullptr));
            return FALSE;
        }
        if (!gst_video_info_from_caps(&info, caps)) return FALSE;
        scaler = new NearestScaler(static_cast<unsigned>(GST_VIDEO_INFO_WIDTH(&info)),
                                   static_cast<unsigned>(GST_VIDEO_INFO_HEIGHT(&info)));
    } catch (const std::bad_alloc&) {
        OSTREL_STOP(src, RESOURCE, NO_SPACE_LEFT, ("no memory for the picture"), (nullptr));
        return FALSE;
    }
    const int rateNumerator = GST_VIDEO_INFO_FPS_N(&info),
              rateDenominator = GST_VIDEO_INFO_FPS_D(&info);
    // A new rate mid-stream goes on from the same time.
    if (GST_VIDEO_INFO_FPS_N(&src->info) > 0 && src->next > 0)
        src->next = gst_util_uint64_scale_round(
            src->next, static_cast<guint64>(GST_VIDEO_INFO_FPS_D(&src->info)) * rateNumerator,
            static_cast<guint64>(GST_VIDEO_INFO_FPS_N(&src->info)) * rateDenominator);
    delete src->scaler;
    src->scaler = scaler;
    src->info = info;
    GST_OBJECT_LOCK(src);
    src->frameDuration = gst_util_uint64_scale(GST_SECOND, static_cast<guint64>(rateDenominator),
                                               static_cast<guint64>(rateNumerator));
    GST_OBJECT_UNLOCK(src);
    if (GST_CLOCK_TIME_IS_VALID(src->seekTime)) {
        src->next = gst_util_uint64_scale_round(src->seekTime, static_cast<guint64>(rateNumerator),
                                                static_cast<guint64>(rateDenominator) * GST_SECOND);
        src->seekTime = GST_CLOCK_TIME_NONE;
    }
    gst_base_src_set_blocksize(base, static_cast<guint>(GST_VIDEO_INFO_SIZE(&info)));
    return TRUE;
}

gboolean Start(GstBaseSrc* base) {
    OstrelSrc* src = Self(base);
    GST_OBJECT_LOCK(src);
    const bool refused = src->refusal != nullptr;
    GST_OBJECT_UNLOCK(src);
    if (refused) {
        PostRefusal(src, true);
        return FALSE;
    }
    try {
        src->timeline = new FrameTimeline();
    } catch (const std::bad_alloc&) {
    }
    if (src->timeline == nullptr || !src->timeline->Started()) {
        delete src->timeline;
        src->timeline = nullptr;
        OSTREL_STOP(src, RESOURCE, NO_SPACE_LEFT, ("no memory for the scene"), (nullptr));
        return FALSE;
    }
    GST_OBJECT_LOCK(src);
    // What was set before start is handed over with the first frame.
    if (src->pendingScript == nullptr) src->pendingScript = new (std::nothrow) KeyScript();
    src->heldChanged = TRUE;
    src->started = TRUE;
    src->frameDuration = GST_CLOCK_TIME_NONE;
    GST_OBJECT_UNLOCK(src);
    src->next = 0;
    src->seekTime = GST_CLOCK_TIME_NONE;
    src->saidFarAhead = FALSE;
    gst_video_info_init(&src->info);
    return TRUE;
}

gboolean Stop(GstBaseSrc* base) {
    OstrelSrc* src = Self(base);
    GST_OBJECT_LOCK(src);
    // From here a refused script waits for the next start instead of being posted.
    src->started = FALSE;
    GST_OBJECT_UNLOCK(src);
    delete src->timeline;
    delete src->scaler;
    // Nulled because Finalize deletes these too, and Fill and SetCaps test or delete them.
    src->timeline = nullptr;
    src->scaler = nullptr;
    return TRUE;
}

gboolean IsSeekable(GstBaseSrc* base) { return !gst_base_src_is_live(base); }

// Seeks it cannot do: refused before base src would flush the stream for
// them.
bool CannotSeek(OstrelSrc* src, GstEvent* event) {
    if (GST_EVENT_TYPE(event) != GST_EVENT_SEEK) return false;
    gdouble rate;
    GstFormat format;
    gst_event_parse_seek(event, &rate, &format, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (rate > 0 && format == GST_FORMAT_TIME) return false;
    GST_INFO_OBJECT(src, "a seek at rate %g in %s refused: it seeks in time, forward", rate,
                    gst_format_get_name(format));
    return true;
}

// Seeks from downstream.
gboolean Event(GstBaseSrc* base, GstEvent* event) {
    if (CannotSeek(Self(base), event)) return FALSE;
    return GST_BASE_SRC_CLASS(ostrel_src_parent_class)->event(base, event);
}

// Seeks sent to the element itself.
gboolean SendEvent(GstElement* element, GstEvent* event) {
    if (CannotSeek(Self(element), event)) {
        gst_event_unref(event);
        return FALSE;
    }
    return GST_ELEMENT_CLASS(ostrel_src_parent_class)->send_event(element, event);
}

// Caps the pipeline asks that the element does not make fail the
// negotiation with its own words.
gboolean Negotiate(GstBaseSrc* base) {
    if (GST_BASE_SRC_CLASS(ostrel_src_parent_class)->negotiate(base)) return TRUE;
    OstrelSrc* src = Self(base);
    GstPad* pad = GST_BASE_SRC_PAD(base);
    if (GST_PAD_IS_FLUSHING(pad) || g_atomic_int_get(&src->stopped)) return FALSE;
    GstCaps* asked = gst_pad_peer_query_caps(pad, nullptr);
    try {
        std::string refusal;
        for (guint at = 0; refusal.empty() && at < gst_caps_get_size(asked); ++at) {
            GstStructure* structure = gst_structure_copy(gst_caps_get_structure(asked, at));
            FixateNearTheScene(structure);
            if (gst_structure_has_name(structure, "video/x-raw")) refusal = CapsRefusal(structure);
            gst_structure_free(structure);
        }
        if (refusal.empty())
            refusal =
                "the pipeline asks for what the element does not make: video/x-raw, RGB or "
                "RGBA, 1 to " +
                std::to_string(NearestScaler::MaxSide) + " pixels a side, 1/1 to " +
                std::to_string(MaxRate) + "/1 frames a second";
        OSTREL_STOP(src, CORE, NEGOTIATION, ("%s", refusal.c_str()),
                    ("the pipeline asks for %" GST_PTR_FORMAT, static_cast<void*>(asked)));
    } catch (const std::bad_alloc&) {
    }
    gst_caps_unref(asked);
    return FALSE;
}

// After an error of the element's own has stopped the stream, base src's
// own words for the same stop (its flow error, its "failed to start") are
// not posted: the run posts one error.
gboolean PostMessage(GstElement* element, GstMessage* message) {
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR &&
        GST_MESSAGE_SRC(message) == GST_OBJECT(element) &&
        g_atomic_int_get(&Self(element)->stopped)) {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        const GstStructure* details = nullptr;
        gst_message_parse_error_details(message, &details);
        const bool echo =
            (error->domain == GST_STREAM_ERROR && error->code == GST_STREAM_ERROR_FAILED &&
             details != nullptr && gst_structure_has_field(details, "flow-return")) ||
            (error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_STATE_CHANGE);
        g_error_free(error);
        if (echo) {
            GST_DEBUG_OBJECT(element, "not posted, the error before says why: %" GST_PTR_FORMAT,
                             static_cast<void*>(message));
            gst_message_unref(message);
            return FALSE;
        }
    }
    return GST_ELEMENT_CLASS(ostrel_src_parent_class)->post_message(element, message);
}

// A run starts afresh, live or not as is-live was last set.
GstStateChangeReturn ChangeState(GstElement* element, GstStateChange transition) {
    OstrelSrc* src = Self(element);
    if (transition == GST_STATE_CHANGE_READY_TO_PAUSED) {
        g_atomic_int_set(&src->stopped, 0);
        GST_OBJECT_LOCK(src);
        const bool live = src->isLive;
        src->saidKept = FALSE;
        GST_OBJECT_UNLOCK(src);
        gst_base_src_set_live(GST_BASE_SRC(src), live);
    }
    return GST_ELEMENT_CLASS(ostrel_src_parent_class)->change_state(element, transition);
}

// A seek to time t goes on with the buffer shown at t: number
// lround(t * rate).
gboolean DoSeek(GstBaseSrc* base, GstSegment* segment) {
    OstrelSrc* src = Self(base);
    // Buffer numbers only count up, so backward playback is refused.
    if (segment->rate < 0) return FALSE;
    // Stream time equals the position in the segment, as the timestamps Fill writes start from 0
    // at buffer 0.
    segment->time = segment->start;
    const int numerator = GST_VIDEO_INFO_FPS_N(&src->info);
    if (numerator > 0) {
        // At 30/1 a seek to 1.5 seconds gives buffer 45.
        src->next = gst_util_uint64_scale_round(
            segment->start, static_cast<guint64>(numerator),
            static_cast<guint64>(GST_VIDEO_INFO_FPS_D(&src->info)) * GST_SECOND);
    } else {
        // Without a rate the time cannot become a buffer number yet: SetCaps converts it.
        src->next = 0;
        src->seekTime = segment->start;
    }
    return TRUE;
}

// The time the stream ends at, with `frames` frames of the scene.
GstClockTime EndOf(guint frames) {
    return gst_util_uint64_scale(frames, GST_SECOND, static_cast<guint64>(SceneRate));
}

// A stream of so many frames has their length; a live one has a latency.
gboolean Query(GstBaseSrc* base, GstQuery* query) {
    OstrelSrc* src = Self(base);
    // A live source's frames come one frame's time after their start: as
    // videotestsrc, one frame's duration at the least, no most.
    if (GST_QUERY_TYPE(query) == GST_QUERY_LATENCY) {
        GST_OBJECT_LOCK(src);
        const GstClockTime frame = src->frameDuration;
        GST_OBJECT_UNLOCK(src);
        if (GST_CLOCK_TIME_IS_VALID(frame)) {
            gst_query_set_latency(query, gst_base_src_is_live(base), frame, GST_CLOCK_TIME_NONE);
            return TRUE;
        }
    }
    if (GST_QUERY_TYPE(query) == GST_QUERY_DURATION) {
        GstFormat format;
        gst_query_parse_duration(query, &format, nullptr);
        GST_OBJECT_LOCK(src);
        const GstClockTime end = EndOf(src->frames);
        GST_OBJECT_UNLOCK(src);
        if (format == GST_FORMAT_TIME) {
            gst_query_set_duration(query, GST_FORMAT_TIME, static_cast<gint64>(end));
            return TRUE;
        }
    }
    return GST_BASE_SRC_CLASS(ostrel_src_parent_class)->query(base, query);
}

// A live source is paced by the clock: each buffer waits for its time.
void GetTimes(GstBaseSrc* base, GstBuffer* buffer, GstClockTime* start, GstClockTime* end) {
    *start = *end = GST_CLOCK_TIME_NONE;
    // With both times left invalid the base class does not wait, so a source that is not live runs
    // as fast as the pipeline takes its buffers.
    if (!gst_base_src_is_live(base)) return;
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    if (!GST_CLOCK_TIME_IS_VALID(pts)) return;
    *start = pts;
    if (GST_BUFFER_DURATION_IS_VALID(buffer)) *end = pts + GST_BUFFER_DURATION(buffer);
}

GstFlowReturn Fill(GstPushSrc* push, GstBuffer* buffer) {
    OstrelSrc* src = Self(push);
    if (src->timeline == nullptr || src->scaler == nullptr) return GST_FLOW_NOT_NEGOTIATED;
    const guint64 numerator = static_cast<guint64>(GST_VIDEO_INFO_FPS_N(&src->info));
    const guint64 denominator = static_cast<guint64>(GST_VIDEO_INFO_FPS_D(&src->info));
    const guint64 number = src->next;
    const GstClockTime pts = gst_util_uint64_scale(number, denominator * GST_SECOND, numerator);

    GST_OBJECT_LOCK(src);
    const GstClockTime end = EndOf(src->frames);
    GST_OBJECT_UNLOCK(src);
    if (pts >= end) return GST_FLOW_EOS;

    // Control sources set the keys' properties for this buffer's time.
    GST_OBJECT_LOCK(src);
    const GstClockTime streamTime =
        gst_segment_to_stream_time(&GST_BASE_SRC(src)->segment, GST_FORMAT_TIME, pts);
    GST_OBJECT_UNLOCK(src);
    if (GST_CLOCK_TIME_IS_VALID(streamTime)) gst_object_sync_values(GST_OBJECT(src), streamTime);

    GST_OBJECT_LOCK(src);
    KeyScript* script = src->pendingScript;
    src->pendingScript = nullptr;
    const bool heldChanged = src->heldChanged;
    const KeySet held = src->held;
    src->heldChanged = FALSE;
    GST_OBJECT_UNLOCK(src);
    if (script) src->timeline->SetScript(*script);
    delete script;
    if (heldChanged) src->timeline->SetHeld(held);

    const guint64 wanted = gst_util_uint64_scale_round(number, SceneRate * denominator, numerator);
    const long frame = wanted > static_cast<guint64>(FrameTimeline::LastFrame)
                           ? FrameTimeline::LastFrame
                           : static_cast<long>(wanted);
    if (!src->timeline->GoTo(frame) && !src->saidFarAhead) {
        src->saidFarAhead = TRUE;
        GST_ELEMENT_WARNING(
            src, STREAM, FAILED,
            ("frame %ld is more than %ld frames from any made: each buffer makes at "
             "most that many, so it is reached over several (frame %ld now)",
             frame, FrameTimeline::MaxStepsPerCall, src->timeline->FrameNumber()),
            (nullptr));
    }

    GstVideoFrame video;
    if (!gst_video_frame_map(&video, &src->info, buffer, GST_MAP_WRITE)) return GST_FLOW_ERROR;
    const NearestScaler::Layout layout = GST_VIDEO_INFO_FORMAT(&src->info) == GST_VIDEO_FORMAT_RGBA
                                             ? NearestScaler::Rgba
                                             : NearestScaler::Rgb;
    src->scaler->Draw(src->timeline->Frame(), src->timeline->Colours(),
                      static_cast<uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&video, 0)),
                      static_cast<size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&video, 0)), layout);
    gst_video_frame_unmap(&video);

    GST_BUFFER_PTS(buffer) = pts;
    GST_BUFFER_DTS(buffer) = GST_CLOCK_TIME_NONE;
    GST_BUFFER_DURATION(buffer) =
        gst_util_uint64_scale(number + 1, denominator * GST_SECOND, numerator) - pts;
    GST_BUFFER_OFFSET(buffer) = number;
    GST_BUFFER_OFFSET_END(buffer) = number + 1;
    src->next = number + 1;
    return GST_FLOW_OK;
}

// ostrel://?keys=...: the address's settings, all of them, or none when
// it is refused.
gboolean SetUri(GstURIHandler* handler, const gchar* uri, GError** error) {
    OstrelSrc* src = Self(handler);
    try {
        SourceSettings settings;
        std::string refusal;
        if (!kalto::gst::ReadSourceUri(uri ? uri : "", settings, refusal)) {
            g_set_error(error, GST_URI_ERROR, GST_URI_ERROR_BAD_URI, "%s", refusal.c_str());
            return FALSE;
        }
        SetKeys(src, settings.keys);
        const KeySet reseed = settings.reseed ? static_cast<KeySet>(kalto::KeyEnter) : 0;
        SetHeld(src, ~static_cast<KeySet>(0), reseed | settings.pan);
        SetLive(src, settings.isLive);
        GST_OBJECT_LOCK(src);
        src->frames = static_cast<guint>(settings.frames);
        GST_OBJECT_UNLOCK(src);
    } catch (const std::bad_alloc&) {
        g_set_error(error, GST_URI_ERROR, GST_URI_ERROR_BAD_URI, "no memory for the address");
        return FALSE;
    }
    return TRUE;
}

gchar* GetUri(GstURIHandler* handler) {
    OstrelSrc* src = Self(handler);
    try {
        SourceSettings settings;
        // g_strdup under the lock: it aborts rather than throws.
        GST_OBJECT_LOCK(src);
        const KeySet held = src->held;
        settings.isLive = src->isLive;
        settings.frames = src->frames;
        gchar* keys = g_strdup(src->keys->c_str());
        GST_OBJECT_UNLOCK(src);
        settings.keys = keys;
        g_free(keys);
        settings.reseed = (held & kalto::KeyEnter) != 0;
        settings.pan = held & ~static_cast<KeySet>(kalto::KeyEnter);
        return g_strdup(kalto::gst::WriteSourceUri(settings).c_str());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

GstURIType UriType(GType) { return GST_URI_SRC; }

const gchar* const* UriProtocols(GType) {
    static const gchar* const protocols[] = {"ostrel", nullptr};
    return protocols;
}

void InitUriHandler(gpointer interface, gpointer) {
    auto* uri = static_cast<GstURIHandlerInterface*>(interface);
    uri->get_type = UriType;
    uri->get_protocols = UriProtocols;
    uri->get_uri = GetUri;
    uri->set_uri = SetUri;
}

void Finalize(GObject* object) {
    OstrelSrc* src = Self(object);
    delete src->keys;
    delete src->pendingScript;
    delete src->refusal;
    delete src->refusalDetail;
    delete src->timeline;
    delete src->scaler;
    // The parent's finalize goes last, after this type's own members are freed.
    G_OBJECT_CLASS(ostrel_src_parent_class)->finalize(object);
}

void InstallBoolean(GObjectClass* objectClass, Property property, const char* name,
                    const char* blurb) {
    g_object_class_install_property(
        objectClass, property,
        g_param_spec_boolean(
            name, name, blurb, FALSE,
            static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                     GST_PARAM_MUTABLE_PLAYING | GST_PARAM_CONTROLLABLE)));
}

void ostrel_src_class_init(OstrelSrcClass* klass) {
    GObjectClass* objectClass = G_OBJECT_CLASS(klass);
    GstElementClass* elementClass = GST_ELEMENT_CLASS(klass);
    GstBaseSrcClass* baseClass = GST_BASE_SRC_CLASS(klass);
    objectClass->set_property = SetProperty;
    objectClass->get_property = GetProperty;
    objectClass->finalize = Finalize;

    g_object_class_install_property(
        objectClass, PropertyKeys,
        g_param_spec_string(
            "keys", "Key script",
            "Keys held on which frames of the scene (70 a second, frame 0 at time 0; keys act "
            "from frame 1), as kalto-render --keys: enter@40-45,up+right@100-220. Exact however "
            "the stream is sought. A bad script is refused with an error naming its bad token, "
            "and the one before stays",
            "",
            static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                     GST_PARAM_MUTABLE_PLAYING)));
    g_object_class_install_property(
        objectClass, PropertyFrames,
        g_param_spec_uint("frames", "Frames",
                          "The stream's length in frames of the scene (70 a second): it ends "
                          "with the last buffer whose time comes before frame N's, and says so "
                          "as its duration. All the frames a key script can name by default",
                          1, static_cast<guint>(KeyScript::Endless),
                          static_cast<guint>(KeyScript::Endless),
                          static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                                   GST_PARAM_MUTABLE_PLAYING)));
    InstallBoolean(objectClass, PropertyReseed, "reseed",
                   "Holds Enter: the picture starts again from a random pattern");
    InstallBoolean(objectClass, PropertyUp, "up",
                   "Holds the Up arrow: the picture moves up a row a frame");
    InstallBoolean(objectClass, PropertyDown, "down",
                   "Holds the Down arrow: the picture moves down a row a frame");
    InstallBoolean(objectClass, PropertyLeft, "left",
                   "Holds the Left arrow: the picture moves left a column a frame");
    InstallBoolean(objectClass, PropertyRight, "right",
                   "Holds the Right arrow: the picture moves right a column a frame");
    g_object_class_install_property(
        objectClass, PropertyIsLive,
        g_param_spec_boolean("is-live", "Is live",
                             "Makes frames in real time, paced by the pipeline's clock, as a "
                             "camera would; a live stream cannot be sought",
                             FALSE,
                             static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                                      GST_PARAM_MUTABLE_READY)));

    gst_element_class_set_static_metadata(
        elementClass, "Kalto scene source", "Source/Video",
        "Creates Kalto's " KALTO_SCENE_NOISE ", re-seeded and panned by keys", Author);
    GstCaps* templateCaps = gst_caps_from_string(CapsTemplate().c_str());
    gst_element_class_add_pad_template(
        elementClass, gst_pad_template_new("src", GST_PAD_SRC, GST_PAD_ALWAYS, templateCaps));
    gst_caps_unref(templateCaps);
    elementClass->change_state = ChangeState;
    elementClass->send_event = SendEvent;
    elementClass->post_message = PostMessage;

    baseClass->fixate = Fixate;
    baseClass->set_caps = SetCaps;
    baseClass->start = Start;
    baseClass->stop = Stop;
    baseClass->is_seekable = IsSeekable;
    baseClass->do_seek = DoSeek;
    baseClass->get_times = GetTimes;
    baseClass->query = Query;
    baseClass->event = Event;
    baseClass->negotiate = Negotiate;
    GST_PUSH_SRC_CLASS(klass)->fill = Fill;
}

void ostrel_src_init(OstrelSrc* src) {
    src->keys = new std::string();
    src->frames = static_cast<guint>(KeyScript::Endless);
    gst_base_src_set_format(GST_BASE_SRC(src), GST_FORMAT_TIME);
    gst_base_src_set_live(GST_BASE_SRC(src), FALSE);
    gst_video_info_init(&src->info);
    src->seekTime = GST_CLOCK_TIME_NONE;
    src->frameDuration = GST_CLOCK_TIME_NONE;
}

}  // namespace

gboolean OstrelSrcRegister(GstPlugin* plugin) {
    // With no rank the element is not picked automatically: a pipeline has to name it.
    return gst_element_register(plugin, "ostrelsrc", GST_RANK_NONE, OstrelSrcType());
}
