const SITE = null; // the build writes the site's file list here
