// <ostrel-kalto> rendered by React 19, which sets its properties.
import 'ostrel-kalto';
import { createElement } from 'react';
import { createRoot } from 'react-dom/client';
import { Frame, Keys, Thread } from '../shown.js';
createRoot(document.getElementById('root')).render(createElement('ostrel-kalto', { id: 'scene', frame: Frame, keys: Keys,
  thread: Thread }));
