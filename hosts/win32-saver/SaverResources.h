/* The numbers of the saver's resources, for Saver.rc and the code. Plain
 * C preprocessor: the resource compiler reads it too. The icon's and the
 * description's numbers are the ones Windows looks for in a screen saver. */
#ifndef KALTO_SAVER_RESOURCES_H
#define KALTO_SAVER_RESOURCES_H

#define SAVER_DESCRIPTION 1 /* the name the Display settings list */
#define SAVER_ICON 100
#define SAVER_SETTINGS_DIALOG 2003
#define SAVER_RESEED_EDIT 1001
#define SAVER_DRIFT_LIST 1002

#endif
