// <ostrel-kalto> in a Svelte 5 app (Vite's Svelte plugin).
import 'ostrel-kalto';
import { mount } from 'svelte';
import App from './App.svelte';
mount(App, { target: document.getElementById('root') });
