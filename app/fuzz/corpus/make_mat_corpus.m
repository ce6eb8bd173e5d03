% Writes the seed MAT files of the MATLAB link's reader into mat_file/, as
% Octave's save -v6 writes them: run from this folder with
% octave-cli --no-gui --quiet --norc make_mat_corpus.m
a = [1 2 3; 4 5 NA];
save('-v6', 'mat_file/matrix', 'a');
s = 'hello';
save('-v6', 'mat_file/text', 's');
m = ['ab'; 'cd'];
save('-v6', 'mat_file/char_matrix', 'm');
c = {1, 'two'; [3 4], true};
save('-v6', 'mat_file/cell', 'c');
b = true(2, 1);
save('-v6', 'mat_file/logical', 'b');
e = [];
save('-v6', 'mat_file/empty', 'e');
x = 2.5;
save('-v6', 'mat_file/scalar', 'x');
