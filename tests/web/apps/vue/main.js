// <ostrel-kalto> in a Vue app (Vite's Vue plugin, told it is a custom element).
import 'ostrel-kalto';
import { createApp } from 'vue';
import App from './App.vue';
createApp(App).mount('#root');
